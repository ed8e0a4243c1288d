// The game: its set-up, its moves as text with the castling aliases, and its key list.
#include "board/game.h"

#include <cstring>

void GameKeys::Start(u64 key) {
  count = 0;
  keys[0] = key;
}

void GameKeys::Add(u64 key) {
  if (count + 1 >= kMaxGameKeys) {
    // Keep the most recent half; only recent positions can still be repeated in practice.
    const int keep = kMaxGameKeys / 2;
    memmove(keys, keys + (count + 1 - keep), keep * sizeof(u64));
    count = keep - 1;
  }
  keys[++count] = key;
}

void Game::SetUp(const char* fen) {
  position.sideToMove = kWhite;
  position.SetFen(fen);
  if (!position.UnplayableReason()) position.GenerateLegal();
  keys.Start(position.GetHash());
}

int Game::PlayMoveText(const char* text) {
  Position& d = position;
  d.GenerateLegal();
  const char* t = text ? text : "";
  int r;
  if (!strcmp(t, "0-0") || !strcmp(t, "O-O") || !strcmp(t, "00") || !strcmp(t, "OO"))
    r = d.PlayCastling(kKingSide);
  else if (!strcmp(t, "0-0-0") || !strcmp(t, "O-O-O") || !strcmp(t, "000") || !strcmp(t, "OOO"))
    r = d.PlayCastling(kQueenSide);
  else
    r = d.PlayCoordinateMove(t);
  // Only a move played takes an entry of the key list: the list holds one key per ply, which
  // the repetition test relies on when it steps back two entries at a time.
  if (r != -1) keys.Add(d.GetHash());
  return r;
}

void Game::PlayMoveList(const char* text) {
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
