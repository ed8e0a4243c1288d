// The legal generator, checks and pins: against stockfish's counts on positions built for one
// rule each, and on many positions of random games against the picker with the legality
// test, against the independent mailbox generator of the fuzz targets, and as the proof of
// the search's skipped attack test.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "board/bitboard.h"
#include "board/movegen.h"
#include "fixtures.h"
#include "movegen_helpers.h"
#include "search/perft.h"
#include "tests/fuzz/oracle.h"

namespace {

constexpr u32 kNoCheckMask = 0x77ffff;  // a move's fields but the gives-check flag and weight

std::multiset<u32> LegalMoves(const Position& d) {
  Move list[kMaxMoves];
  const int n = GenerateLegalMoves(d, list);
  EXPECT_EQ(list[n].word, 0u);
  return std::multiset<u32>(&list[0].word, &list[0].word + n);
}

// The picker's moves that the make-and-test check keeps.
std::multiset<u32> FromPicker(Position& d) {
  std::multiset<u32> r;
  for (Move m : mg::PickerMoves(d))
    if (m.fields.captured != kKing && d.IsLegal(m)) r.insert(m.word & kNoCheckMask);
  return r;
}

// The mailbox generator's moves, packed as from | to << 6 | promotion << 12.
std::multiset<u32> FromOracle(const Position& d) {
  uint32_t list[oracle::kMaxOracleMoves];
  const int n = oracle::LegalMoves(d, list);
  return std::multiset<u32>(list, list + n);
}

std::multiset<u32> CoordinatesOnly(const std::multiset<u32>& moves) {
  std::multiset<u32> r;
  for (u32 m : moves) r.insert(m & 0x7fff);
  return r;
}

// Every comparison on one position; answers the legal list for the caller to walk on.
std::vector<Move> CompareAll(Position& d, const std::string& where) {
  const std::multiset<u32> legalMoves = LegalMoves(d);
  EXPECT_EQ(legalMoves, FromPicker(d)) << where;
  EXPECT_EQ(CoordinatesOnly(legalMoves), FromOracle(d)) << where;
  // A move the search would take without its attack test must be legal.
  const u64 safeOrigins = SafeOrigins(d, d.InCheck());
  for (Move m : mg::PickerMoves(d)) {
    if (m.fields.captured != kKing && NeedsNoLegalityTest(m, safeOrigins)) {
      EXPECT_TRUE(d.IsLegal(m)) << where << " " << MoveText(m);
    }
  }
  return std::vector<Move>(legalMoves.begin(), legalMoves.end());
}

// One position per rule of legality. Counts confirmed with stockfish (go perft 1, 3).
struct RuleCase {
  const char* fen;
  int legalMoves;
  u64 perft3;
};
const RuleCase kRuleCases[] = {
    // Pins along all eight lines round the king; only moves along the pin lines remain.
    {"k3r3/1q5b/8/3RNP2/r2BKQ1q/3NRB2/8/1b2r2b w - - 0 1", 6, 4396},
    // En passant that would expose the king along the rank.
    {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", 4, 259},
    // Double check: only the king moves, and not along the checking rank.
    {"4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", 2, 239},
    // Promotions with and without capture, four pieces each.
    {"r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", 13, 1434},
    // The checking pawn taken en passant.
    {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 9, 379},
};

}  // namespace

TEST(LegalGenerator, OneRuleEach) {
  static Position d;
  for (const RuleCase& c : kRuleCases) {
    mg::Put(d, c.fen);
    EXPECT_EQ(int(CompareAll(d, c.fen).size()), c.legalMoves) << c.fen;
    EXPECT_EQ(Perft(d, 3), c.perft3) << c.fen;
    EXPECT_EQ(PerftFull(d, 3), c.perft3) << c.fen;
  }
}

TEST(LegalGenerator, PinsAndChecks) {
  const struct {
    const char* fen;
    const char* pinned;  // the pinned pieces' squares, ascending
    int checkers;
  } cases[] = {
      {"k3r3/1q5b/8/3RNP2/r2BKQ1q/3NRB2/8/1b2r2b w - - 0 1", "d3 e3 f3 d4 f4 d5 e5 f5", 0},
      {"4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", "", 2},
      // Two pieces between king and rook: neither is pinned; an enemy piece in between pins
      // nothing either.
      {"4k3/4r3/8/4P3/4N3/8/8/4K3 w - - 0 1", "", 0},
      {"4k3/4r3/8/4p3/4N3/8/8/4K3 w - - 0 1", "", 0},
      // A bishop on a rank pins nothing; a queen does.
      {"4k3/8/8/8/b2NK3/8/8/8 w - - 0 1", "", 0},
      {"4k3/8/8/8/q2NK3/8/8/8 w - - 0 1", "d4", 0},
      {"4k3/8/8/2b5/8/4P3/5K2/8 w - - 0 1", "e3", 0},
      {"4k3/8/8/2b5/8/8/5K2/4P3 w - - 0 1", "", 1},
  };
  static Position d;
  for (const auto& c : cases) {
    mg::Put(d, c.fen);
    PinsAndChecks p;
    ComputePinsAndChecks(d, p);
    std::string t;
    for (int s = 0; s < 64; ++s)
      if ((p.pinned >> s) & 1) {
        if (!t.empty()) t += ' ';
        t += char('a' + (s & 7));
        t += char('1' + (s >> 3));
      }
    EXPECT_EQ(t, c.pinned) << c.fen;
    EXPECT_EQ(PopCount(p.checkers), c.checkers) << c.fen;
    EXPECT_EQ(p.line[0] | p.line[1] | p.line[2] | p.line[3], p.pinned) << c.fen;
  }
}

// Random games from the standard test positions and the rule positions: every position on
// the way is compared three ways. The walk is seeded and reads the generator only through
// plain modulo, so it visits the same positions on every machine.
TEST(LegalGenerator, AgreesWithPickerAndMailboxOnRandomGames) {
  std::vector<const char*> starts = {
      fix::kStart,
      fix::kKiwipete,
      fix::kPos3,
      fix::kPos4,
      fix::kPos5,
      fix::kPos6,
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
      "4k3/1P4P1/8/8/8/8/1p4p1/4K3 w - - 0 1"};
  for (const RuleCase& c : kRuleCases) starts.push_back(c.fen);
  std::mt19937 rng(20261220u);
  static Position d;
  int positions = 0, checkers = 0, doubleChecks = 0, pinned = 0, enPassantCount = 0,
      promotionCaptures = 0;
  for (int worker = 0; worker < 600; ++worker) {
    mg::Put(d, starts[worker % starts.size()]);
    for (int ply = 0; ply < 80; ++ply) {
      const std::string fen = d.GetFen();
      const std::vector<Move> legalMoves = CompareAll(d, fen);
      if (::testing::Test::HasFailure()) return;
      ++positions;
      PinsAndChecks p;
      ComputePinsAndChecks(d, p);
      if (p.checkers) ++checkers;
      if (PopCount(p.checkers) > 1) ++doubleChecks;
      if (p.pinned) ++pinned;
      for (Move m : legalMoves) {
        if (m.fields.enPassant) ++enPassantCount;
        if (m.fields.promotion && m.fields.captured) ++promotionCaptures;
      }
      if (legalMoves.empty()) break;
      // Captures and promotions are picked more often, so that games reach sparse,
      // tactical positions.
      Move m = legalMoves[rng() % legalMoves.size()];
      for (int attempt = 0; attempt < 2 && !m.fields.captured && !m.fields.promotion; ++attempt)
        m = legalMoves[rng() % legalMoves.size()];
      d.DoMove(m);
    }
  }
  // The walk must have met what it is meant to test.
  EXPECT_GT(positions, 20000);
  EXPECT_GT(checkers, 1000);
  EXPECT_GT(doubleChecks, 10);
  EXPECT_GT(pinned, 1000);
  EXPECT_GT(enPassantCount, 50);
  EXPECT_GT(promotionCaptures, 500);
}

// On a board where they are in check with us to move, their king is no target, so no
// listed move can reach make with a king capture.
TEST(LegalGenerator, NeverTakesTheKing) {
  static Position d;
  for (const char* fen : {"7k/8/8/8/8/8/8/R3K2R w KQ - 0 1", "4k3/8/8/8/8/8/3p4/4K3 b - - 0 1",
                          "4k3/3P4/8/8/8/8/8/4K3 w - - 0 1",
                          "8/8/8/8/8/8/1k6/K7 w - - 0 1"}) {  // kings side by side: no move at all
    mg::Put(d, fen);
    Move list[kMaxMoves];
    const int n = GenerateLegalMoves(d, list);
    for (int i = 0; i < n; ++i)
      EXPECT_NE(int(list[i].fields.captured), int(kKing)) << fen << " " << MoveText(list[i]);
  }
}
