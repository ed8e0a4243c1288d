// The position argument of the subcommands: a FEN given as one quoted word or as its fields
// one by one. The board's own reader is lenient, so the text is checked here first.
#pragma once
#include "board/position.h"

// Sets up d from argv[0..argc-1], the start position when argc is 0. With playable the search
// must also be able to play the position. On failure prints one line on stderr
// ("quorvin-tools COMANDO: ...") and answers false.
bool SetFenFromArguments(const char* commandName, int argc, char** argv, Position& d,
                         bool playable);
