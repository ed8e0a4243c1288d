// Why a FEN text cannot be set up, in words: the one message that the position command and the
// developer tools give for a FEN they refuse.
#pragma once
#include <string>

// "" when SetFen can set the text up; otherwise one line without its end: the first field whose
// form CheckFen finds wrong ("bad board field 8/8/8: fewer than 8 ranks"), or a castling field
// that grants a right the placement cannot ("bad castling field B: a file letter without that
// rook, or a king off its home rank").
std::string FenRefusal(const std::string& fen);
