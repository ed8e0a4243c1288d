// The position argument of the subcommands: a FEN given as one quoted word or as its fields
// one by one, checked field by field as the position command checks its FEN (FenRefusal).
#pragma once
#include "board/position.h"

// Sets up pos from argv[0..argc-1], the start position when argc is 0. With playable the search
// must also be able to play the position. On failure prints one line on stderr
// ("quorvin-tools COMMAND: bad board field ...: fewer than 8 ranks") and answers false.
bool SetFenFromArguments(const char* commandName, int argc, char** argv, Position& pos,
                         bool playable);
