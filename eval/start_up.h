// The engine's start-up routine: every table filled at start-up, filled once, before any search
// thread starts. Each program's main calls it first (quorvin, quorvin-tools, the test binary and
// the fuzz targets).
#pragma once

// Fills the attack tables (board/bitboard.h) and the piece-square and material words
// (eval/pst.h), and reads the built-in net (eval/nnue_network.h: DefaultNetwork, read on the
// first call only). Every call rebuilds the same contents.
void InitTables();
