// ASCII diagram of a position: white pieces as <X>, black pieces as -X-, dark empty squares
// marked with a dot.
#include <cstdio>
#include <cstring>

#include "board/position.h"

namespace {

const char kBorder[] = "       +---+---+---+---+---+---+---+---+\n";

// The whole diagram is 19 lines of at most 42 characters; 1024 bytes leave room to spare.
enum { kDiagramSize = 1024 };

// Fills text with the diagram of pos; the letters come from pos.pieceLetters.
void Draw(const Position& pos, char (&text)[kDiagramSize]) {
  size_t length = 0;
  auto append = [&](const char* part) {
    size_t len = strlen(part);
    if (length + len >= sizeof text) len = sizeof text - 1 - length;
    memcpy(text + length, part, len);
    length += len;
  };
  append("\n");
  append(kBorder);
  for (int rank = 7; rank >= 0; rank--) {
    char label[16];
    snprintf(label, sizeof label, "   %2d  ", rank + 1);
    append(label);
    for (int col = 0; col < 8; col++) {
      int cell = pos.mailbox[rank * 8 + col];
      int pieceType = cell & 7;
      char picture[5] = {'|', ' ', ' ', ' ', 0};
      if (pieceType != kNoPiece && pieceType <= kKing) {
        bool isWhite = (cell >> 3) == kWhite;
        picture[1] = isWhite ? '<' : '-';
        picture[2] = pos.pieceLetters[pieceType];
        picture[3] = isWhite ? '>' : '-';
      } else if ((rank + col) % 2 == 0) {
        picture[2] = '.';
      }
      append(picture);
    }
    append("|\n");
    append(kBorder);
  }
  append("         a   b   c   d   e   f   g   h\n\n");
  text[length] = 0;
}

}  // namespace

void Position::Display(FILE* out) {
  strcpy(pieceLetters, " PCATDR");
  char text[kDiagramSize];
  Draw(*this, text);
  fputs(text, out);
}
