// The histories that order moves, one set per search thread: for quiet moves a butterfly table
// by side and squares, continuation tables keyed by an earlier move of the path, and the
// counter-move of each previous move; for captures and promotions a table by piece, destination
// and victim. Beside them the correction history, which learns how far the static evaluation
// misses what searches find, by pawn structure. Emptied with the transposition table, like the
// killers.
#pragma once
#include <cstdint>

#include "board/types.h"
#include "search/transposition_table.h"

// A piece code is the piece type with the colour above it (type | colour << 3), as the
// position's mailbox holds it: 0..15.
enum { kPieceCodes = 16 };

// One continuation row: what a move of [piece code][destination] scored after a given earlier
// move.
typedef int16_t PieceToHistory[kPieceCodes][64];
// What a capture or promotion of [piece code][destination][captured type] scored.
typedef int16_t CaptureHistory[kPieceCodes][64][8];

// The bonus of a beta cut-off at a remaining depth, min(depth * depth, 400).
int HistoryBonus(int depth);
// The gravity rule: entry += 32 * bonus - entry * |bonus| / 512. With |bonus| <= 400 an
// entry stays within -16384..16384 whatever the sequence of updates.
void ApplyHistoryBonus(int16_t& entry, int bonus);

// The correction history: entries by side to move and pawn structure (the low bits of the
// pawn key), in 1/kCorrectionGrain centipawns.
enum { kCorrectionEntries = 16384, kCorrectionGrain = 256 };
// The most a correction moves a static evaluation, in centipawns.
constexpr int kMaxCorrection = 64;

struct SearchHistory {
  int16_t butterfly[2][64][64];                  // [side][from][to]
  PieceToHistory continuation[kPieceCodes][64];  // [earlier piece code][its to] (2 MB)
  u32 counterMoves[kPieceCodes][64];  // [previous piece code][its to]: low 23 bits of a move word
  CaptureHistory captures;
  int32_t pawnCorrection[2][kCorrectionEntries];  // [side][pawn key bits] (128 KB)
  u32 clearsSeen;                                 // the table's clears when these were last emptied

  // Zero tables. Built with the search object, never on a hot path (2 MB).
  SearchHistory();
  void Clear();
  // Empties the histories when the table has been cleared or resized since they last were.
  void FollowClears(const TranspositionTable& table);
  // Adds bonus (negative for a malus) to the butterfly entry of side's move and to its
  // entries in the continuation rows given (null: no earlier move).
  void Update(int side, Move move, PieceToHistory* oneBack, PieceToHistory* twoBack, int bonus);
  // Adds bonus to the capture history entry of side's capture or promotion.
  void UpdateCapture(int side, Move move, int bonus);
  // The correction in centipawns of a static evaluation of side to move with these pawns.
  int Correction(int side, u64 pawnKey) const {
    return pawnCorrection[side][pawnKey & (kCorrectionEntries - 1)] / kCorrectionGrain;
  }
  // A search at this remaining depth found a score error centipawns away from the static
  // evaluation: the entry moves towards it, the more the deeper the search.
  void UpdateCorrection(int side, u64 pawnKey, int depth, int error);
};

// What the picker of one node reads to score its moves: for quiet moves the side to move's
// butterfly table and the continuation rows of the moves one and two plies back
// (kNoContinuation when there is none), for captures the capture history.
struct MoveOrdering {
  const int16_t (*butterfly)[64];
  const PieceToHistory* oneBack;
  const PieceToHistory* twoBack;
  const CaptureHistory* captures;
};
// Zero tables: no history at all (perft, tests) or no earlier move.
extern const PieceToHistory kNoContinuation;
extern const CaptureHistory kNoCaptureHistory;
extern const MoveOrdering kNoMoveOrdering;
