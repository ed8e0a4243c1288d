// Moves as coordinate text, and the keys of the game's positions.
#pragma once
#include "board/types.h"

// Coordinate text of a move ("e2e4", "e7e8q"), in a static buffer that the next call
// overwrites.
const char* MoveText(Move m);

// Keys of the game's positions: entry 0 is the position of the last set-up, entry
// gameKeyCount the current one. When the list is full the oldest half is dropped, so the most
// recent positions are always kept and nothing overflows.
enum { kMaxGameKeys = 2048 };
extern u64 gameKeys[kMaxGameKeys];
extern int32_t gameKeyCount;

// Starts the key list afresh with the key of the position just set up.
void StartGameKeys(u64 key);
// Appends the key of the position reached by the game's next move.
void AddGameKey(u64 key);
