// ASCII diagram of a position: white pieces as <X>, black pieces as -X-, dark empty squares
// marked with a dot.
#include <cstdio>
#include <cstring>

#include "board/position.h"

namespace {

const char kBorder[] = "       +---+---+---+---+---+---+---+---+\n";

// The whole diagram is 19 lines of at most 42 characters; 1024 bytes leave room to spare.
enum { kDiagramSize = 1024 };

// Fills text with the diagram of d; the letters come from d.pieceLetters.
void Draw(const Position& d, char (&text)[kDiagramSize]) {
  size_t n = 0;
  auto append = [&](const char* s) {
    size_t len = strlen(s);
    if (n + len >= sizeof text) len = sizeof text - 1 - n;
    memcpy(text + n, s, len);
    n += len;
  };
  append("\n");
  append(kBorder);
  for (int rank = 7; rank >= 0; rank--) {
    char label[16];
    snprintf(label, sizeof label, "   %2d  ", rank + 1);
    append(label);
    for (int col = 0; col < 8; col++) {
      int cell = d.mailbox[rank * 8 + col];
      int pieceType = cell & 7;
      char c[5] = {'|', ' ', ' ', ' ', 0};
      if (pieceType != kNoPiece && pieceType <= kKing) {
        bool isWhite = (cell >> 3) == kWhite;
        c[1] = isWhite ? '<' : '-';
        c[2] = d.pieceLetters[pieceType];
        c[3] = isWhite ? '>' : '-';
      } else if ((rank + col) % 2 == 0) {
        c[2] = '.';
      }
      append(c);
    }
    append("|\n");
    append(kBorder);
  }
  append("         a   b   c   d   e   f   g   h\n\n");
  text[n] = 0;
}

}  // namespace

void Position::Display(FILE* f) {
  strcpy(pieceLetters, " PCATDR");
  char text[kDiagramSize];
  Draw(*this, text);
  fputs(text, f);
}
