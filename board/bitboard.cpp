#include "board/bitboard.h"

namespace {

// With no inner blockers a rook on file a reaches b to h, 0xFE; with all six set, one on d reaches
// only c and e, 0x14.
static_assert(kBitTables.firstRank[0][0] == 0xFE && kBitTables.firstRank[0][7] == 0x7F &&
                  kBitTables.firstRank[63][3] == 0x14,
              "first-rank attack convention");
static_assert(kBitTables.deBruijn[0] == 31 && kBitTables.deBruijn[1] == 0 &&
                  kBitTables.deBruijn[7] == 2,
              "De Bruijn table");

bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// Squares reached from sq by the steps (file, rank); a slider keeps stepping to the edge.
u64 StepAttacks(int sq, const int (*steps)[2], int stepCount, bool slides) {
  u64 attacks = 0;
  for (int i = 0; i < stepCount; ++i) {
    int file = (sq & 7) + steps[i][0], rank = (sq >> 3) + steps[i][1];
    while (OnBoard(file, rank)) {
      attacks |= u64(1) << (rank * 8 + file);
      if (!slides) break;
      file += steps[i][0];
      rank += steps[i][1];
    }
  }
  return attacks;
}

}  // namespace

u64 pseudoAttacks[8][64];

void InitAttackTables() {
  static const int kKnightSteps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                         {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  static const int kBishopSteps[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  static const int kRookSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  static const int kKingSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                       {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  static const int kBlackPawnSteps[2][2] = {{-1, -1}, {1, -1}};
  static const int kWhitePawnSteps[2][2] = {{-1, 1}, {1, 1}};

  for (auto& rank : pseudoAttacks)
    for (u64& a : rank) a = 0;
  for (int s = 0; s < 64; ++s) {
    pseudoAttacks[kBlackPawnAttackRow][s] = StepAttacks(s, kBlackPawnSteps, 2, false);
    pseudoAttacks[kKnight][s] = StepAttacks(s, kKnightSteps, 8, false);
    pseudoAttacks[kBishop][s] = StepAttacks(s, kBishopSteps, 4, true);
    pseudoAttacks[kRook][s] = StepAttacks(s, kRookSteps, 4, true);
    pseudoAttacks[kQueen][s] = pseudoAttacks[kBishop][s] | pseudoAttacks[kRook][s];
    pseudoAttacks[kKing][s] = StepAttacks(s, kKingSteps, 8, false);
    pseudoAttacks[kWhitePawnAttackRow][s] = StepAttacks(s, kWhitePawnSteps, 2, false);
  }
}
