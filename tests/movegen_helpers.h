// Helpers of the move-generation tests: boards from FEN, the picker's lists as texts.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/move_text.h"
#include "board/position.h"
#include "search/move_picker.h"

namespace mg {

// A board set up as the engine sets up a position to search.
inline void Put(Position& d, const char* fen) {
  d.sideToMove = kWhite;
  d.SetFen(fen);
  d.GetHash();
}

// A mode-0 picker with its attack information computed and an empty list.
inline void Prepare(MovePicker& s, const Position& d, Move tableMove = Move(),
                    Move firstKiller = Move(), Move secondKiller = Move()) {
  s.Init(d, MovePicker::kMainMode, tableMove, firstKiller, secondKiller);
  s.ComputeAttacks();
  s.current = 0;
  s.listEnd = 0;
}

inline std::vector<std::string> MoveTexts(const Move* j, int from, int to) {
  std::vector<std::string> r;
  for (int i = from; i < to; ++i) r.push_back(MoveText(j[i]));
  return r;
}

// What GenerateCaptures writes for the position, in order.
inline std::vector<std::string> Captures(const Position& d) {
  static MovePicker s;
  Prepare(s, d);
  s.listEnd = s.GenerateCaptures();
  return MoveTexts(s.moves, 0, s.listEnd);
}

// What GenerateQuiets appends for the position, in order.
inline std::vector<std::string> Quiets(const Position& d) {
  static MovePicker s;
  Prepare(s, d);
  s.GenerateQuiets();
  return MoveTexts(s.moves, 0, s.listEnd);
}

// The generated move (with the generator's flags) that the text names; 0 when none.
inline Move GeneratedMove(const Position& d, const char* text) {
  static MovePicker s;
  Prepare(s, d);
  s.listEnd = s.GenerateCaptures();
  s.GenerateQuiets();
  for (int i = 0; i < s.listEnd; ++i)
    if (text == std::string(MoveText(s.moves[i]))) return s.moves[i];
  return 0;
}

// Every move a mode-0 picker hands out, in order (with a hash move, when given).
inline std::vector<Move> PickerMoves(const Position& d, Move tableMove = Move()) {
  static MovePicker s;
  s.Init(d, MovePicker::kMainMode, tableMove);
  std::vector<Move> r;
  for (Move m = s.Next(); m != 0; m = s.Next()) r.push_back(m);
  return r;
}

inline int WeightOf(Move m) { return int(m.fields.weight); }

}  // namespace mg
