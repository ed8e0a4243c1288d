// The game: the position the controller set up and played its moves on, and the keys of the
// positions it went through (the repetition test of the search reads them).
#pragma once
#include <cstdint>

#include "board/position.h"
#include "board/types.h"

// Keys of the game's positions: entry 0 is the position of the last set-up, entry count the
// current one. When the list is full the oldest half is dropped, so the most recent positions
// are always kept and nothing overflows.
enum { kMaxGameKeys = 2048 };
struct GameKeys {
  u64 keys[kMaxGameKeys] = {};
  int32_t count = 0;

  // Starts the list afresh with the key of the position just set up.
  void Start(u64 key);
  // Appends the key of the position reached by the game's next move.
  void Add(u64 key);
};

class Game {
 public:
  Position position;
  GameKeys keys;

  // Sets the position up from a FEN text as the position command does (White to move when
  // the text says nothing), generates its legal moves when it is playable and starts the key
  // list with it.
  void SetUp(const char* fen);
  // Plays one move given as coordinate text, or a castling alias (0-0, O-O, 00, OO and the
  // long forms); answers 0, or -1 when it is not a legal move (nothing changes then). A move
  // played takes its entry in the key list.
  int PlayMoveText(const char* text);
  // Plays the moves of a text separated by blanks, commas, tabs, newlines or '#', each as
  // PlayMoveText does, skipping those that are not legal.
  void PlayMoveList(const char* text);
};
