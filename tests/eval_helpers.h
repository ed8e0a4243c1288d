// Helpers of the evaluation tests: set-up from FEN and the mirrored position.
#pragma once
#include <cctype>
#include <string>

#include "board/position.h"

namespace evaltest {

inline void Read(Position& d, const std::string& fen) {
  d.sideToMove = kWhite;
  d.SetFen(fen.c_str());
}

// The position mirrored top to bottom with colours and side to move swapped.
inline std::string MirroredFen(const std::string& fen) {
  size_t end = fen.find(' ');
  std::string placement = fen.substr(0, end),
              rest = end == std::string::npos ? "" : fen.substr(end + 1);
  std::string ranks[8], out;
  int n = 0;
  for (char ch : placement) {
    if (ch == '/') {
      ++n;
    } else if (n < 8) {
      ranks[n] += char(isupper(ch) ? tolower(ch) : toupper(ch));
    }
  }
  for (int i = 7; i >= 0; --i) out += ranks[i] + (i ? "/" : "");
  // Side, castling, en passant.
  std::string fields[3];
  size_t p = 0;
  for (int i = 0; i < 3 && p < rest.size(); ++i) {
    size_t q = rest.find(' ', p);
    fields[i] = rest.substr(p, q == std::string::npos ? std::string::npos : q - p);
    p = q == std::string::npos ? rest.size() : q + 1;
  }
  out += fields[0] == "b" ? " w " : " b ";
  std::string castling;
  for (char ch : fields[1])
    castling += ch == '-' ? '-' : char(isupper(ch) ? tolower(ch) : toupper(ch));
  out += castling.empty() ? "-" : castling;
  std::string ep = fields[2];
  if (ep.size() == 2) ep[1] = char('1' + ('8' - ep[1]));
  out += " " + (ep.empty() ? std::string("-") : ep);
  return out;
}

}  // namespace evaltest
