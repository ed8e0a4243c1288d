// Move-path counting: the number of legal move sequences of a given length, generated with
// the engine's own picker. Proves the generator, make/unmake and the legality test.
#pragma once
#include "board/diagrama.h"

// Legal move paths of `profundidad` plies from the position (1 for depth 0). The position is
// left as it was.
u64 Perft(CDiagrama& d, int profundidad);
