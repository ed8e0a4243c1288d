// The game: its set-up, its moves as text with the castling aliases, and its key list.
#include "board/game.h"

#include <cstring>

#include "board/move_text.h"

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
  position.GenerateLegal();
  const char* moveText = text ? text : "";
  const int castlingSide = CastlingAliasSide(moveText);
  const int result = castlingSide >= 0 ? position.PlayCastling(castlingSide)
                                       : position.PlayCoordinateMove(moveText);
  // Only a move played takes an entry of the key list: the list holds one key per ply, which
  // the repetition test relies on when it steps back two entries at a time.
  if (result != -1) keys.Add(position.GetHash());
  return result;
}

void Game::PlayMoveList(const char* text) {
  if (!text) return;
  char copy[2024];
  size_t length = 0;
  while (length < sizeof copy - 1 && text[length]) {
    copy[length] = text[length];
    ++length;
  }
  copy[length] = 0;
  const char* separators = " #,\t\n";
  size_t i = 0;
  while (i < length) {
    while (i < length && strchr(separators, copy[i])) ++i;
    const size_t start = i;
    while (i < length && !strchr(separators, copy[i])) ++i;
    if (i == start) break;
    copy[i] = 0;
    PlayMoveText(copy + start);
    ++i;
  }
}
