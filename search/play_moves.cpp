// Game moves as text on the game board, with the castling aliases, and the key list.
#include <cstring>

#include "board/move_text.h"
#include "search/search_worker.h"

int SearchWorker::PlayMoveText(const char* text) {
  Position& d = gamePosition;
  d.GenerateLegal();
  const char* coordinateText = text ? text : "";
  if (!strcmp(coordinateText, "0-0") || !strcmp(coordinateText, "O-O") || !strcmp(coordinateText, "00") ||
      !strcmp(coordinateText, "OO"))
    coordinateText = d.sideToMove == kWhite ? "e1g1" : "e8g8";
  else if (!strcmp(coordinateText, "0-0-0") || !strcmp(coordinateText, "O-O-O") || !strcmp(coordinateText, "000") ||
           !strcmp(coordinateText, "OOO"))
    coordinateText = d.sideToMove == kWhite ? "e1c1" : "e8c8";
  const int r = d.PlayCoordinateMove(coordinateText);
  // Only a move played takes an entry of the key list: the list holds one key per ply, which
  // the repetition test relies on when it steps back two entries at a time.
  if (r != -1) AddGameKey(d.GetHash());
  return r;
}

void SearchWorker::PlayMoveList(const char* text) {
  if (!text) return;
  char copy[2024];
  size_t n = 0;
  while (n < sizeof copy - 1 && text[n]) {
    copy[n] = text[n];
    ++n;
  }
  copy[n] = 0;
  const char* separators = " #,\t\n";
  size_t i = 0;
  while (i < n) {
    while (i < n && strchr(separators, copy[i])) ++i;
    const size_t start = i;
    while (i < n && !strchr(separators, copy[i])) ++i;
    if (i == start) break;
    copy[i] = 0;
    PlayMoveText(copy + start);
    ++i;
  }
}
