// Helpers of the evaluation tests: set-up from FEN and the mirrored position.
#pragma once
#include <cctype>
#include <string>

#include "board/diagrama.h"

namespace evalapoyo {

inline void Lee(CDiagrama& d, const std::string& fen) {
  d.ColorJuegan = blanco;
  d.LeeFen(fen.c_str());
}

// The position mirrored top to bottom with colours and side to move swapped.
inline std::string Espejo(const std::string& fen) {
  size_t fin = fen.find(' ');
  std::string colocacion = fen.substr(0, fin), resto = fin == std::string::npos ? "" : fen.substr(fin + 1);
  std::string filas[8], out;
  int n = 0;
  for (char ch : colocacion) {
    if (ch == '/') {
      ++n;
    } else if (n < 8) {
      filas[n] += char(isupper(ch) ? tolower(ch) : toupper(ch));
    }
  }
  for (int i = 7; i >= 0; --i) out += filas[i] + (i ? "/" : "");
  // Side, castling, en passant.
  std::string campos[3];
  size_t p = 0;
  for (int i = 0; i < 3 && p < resto.size(); ++i) {
    size_t q = resto.find(' ', p);
    campos[i] = resto.substr(p, q == std::string::npos ? std::string::npos : q - p);
    p = q == std::string::npos ? resto.size() : q + 1;
  }
  out += campos[0] == "b" ? " w " : " b ";
  std::string enroque;
  for (char ch : campos[1]) enroque += ch == '-' ? '-' : char(isupper(ch) ? tolower(ch) : toupper(ch));
  out += enroque.empty() ? "-" : enroque;
  std::string ep = campos[2];
  if (ep.size() == 2) ep[1] = char('1' + ('8' - ep[1]));
  out += " " + (ep.empty() ? std::string("-") : ep);
  return out;
}

}  // namespace evalapoyo
