// Moves as coordinate text.
#pragma once
#include "board/types.h"

// Coordinate text of a move ("e2e4", "e7e8q"), in a static buffer that the next call
// overwrites.
const char* MoveText(Move m);
