#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "board_helpers.h"
#include "eval/pst.h"
#include "fixtures.h"

namespace {

using boardtest::MoveFromText;
using boardtest::ParseSquare;

const char* const kKiwipeteBlack =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -";
// The black pawn on b2 can both push to the empty b1 and take the rook on a1, so one position
// serves both promotion kinds.
const char* const kPos4Black = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 b kq - 0 1";
// The b7 pawn can push or take on a8, and the open a and h files let the rooks capture each other
// from corner to corner.
const char* const kPromotionFen = "r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1";

struct MoveCase {
  const char* fen;
  // Coordinate text: origin, destination and an optional promotion letter. The test reads the
  // destination at offset 2, so "b7a8q" yields b7 and then a8.
  const char* move;
};

// One move of every kind the generator produces.
const MoveCase kMoveCases[] = {
    {fix::kStart, "e2e4"},     // double step
    {fix::kStart, "g1f3"},     // quiet knight
    {fix::kKiwipete, "a2a3"},  // single step
    {fix::kKiwipete, "a2a4"},  // double step next to an enemy pawn
    {fix::kKiwipete, "e5f7"},  // capture
    {fix::kKiwipete, "f3h3"},  // queen capture
    {fix::kKiwipete, "e1g1"},  // white king side
    {fix::kKiwipete, "e1c1"},  // white queen side
    {fix::kKiwipete, "e1d1"},  // plain king move
    {fix::kKiwipete, "h1g1"},  // rook leaves its corner
    {fix::kKiwipete, "a1b1"},
    {kKiwipeteBlack, "e8g8"},  // black king side
    {kKiwipeteBlack, "e8c8"},  // black queen side
    {kKiwipeteBlack, "b4c3"},  // pawn capture
    {kKiwipeteBlack, "a6e2"},  // bishop capture
    {kKiwipeteBlack, "h8h4"},
    {kKiwipeteBlack, "a8b8"},
    {kKiwipeteBlack, "c7c5"},  // black double step
    {kPos4Black, "b2b1q"},     // promotion
    {kPos4Black, "b2a1n"},     // capture promotion on a corner
    {kPromotionFen, "b7a8q"},  // capture promotion on a corner
    {kPromotionFen, "b7b8n"},
    {kPromotionFen, "a1a8"},                        // rook takes rook, corner to corner
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"},  // en passant, white
    {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3"},  // en passant, black
    {fix::kPos5, "d7c8q"},
    {fix::kPos6, "c4f7"},
};

// The whole record, bytes and all: what "restores the position bit for bit" compares.
std::vector<unsigned char> Bytes(const Position& d) {
  std::vector<unsigned char> bytes(sizeof(Position));
  std::memcpy(bytes.data(), &d, sizeof(Position));
  return bytes;
}

// The changes as text, "Ke1 Rh1": the piece letter (upper case for White) and the square.
std::string ChangesText(const PieceChange* changes, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += " PNBRQK  pnbrqk "[changes[i].pieceCode & 15];
    text += char('a' + (changes[i].square & 7));
    text += char('1' + (changes[i].square >> 3));
  }
  return text;
}

// The undo record of a move and the board before it: the removals and then the additions
// replayed on a copy of the mailbox give the mailbox after the move, each removal finding its
// piece and each addition an empty square; the state is the one before the move, and the
// evaluation's piece-square sum follows the same changes.
void ExpectRecordReplays(const Position& before, const UndoRecord& undo, const Position& after) {
  ASSERT_GE(undo.removedCount, 1);
  ASSERT_LE(undo.removedCount, int(kMaxChanges));
  ASSERT_GE(undo.addedCount, 1);
  ASSERT_LE(undo.addedCount, int(kMaxChanges));
  int32_t cells[64];
  std::memcpy(cells, before.mailbox, sizeof cells);
  for (int i = 0; i < undo.removedCount; ++i) {
    ASSERT_LT(undo.removed[i].square, 64);
    EXPECT_EQ(cells[undo.removed[i].square], undo.removed[i].pieceCode) << i;
    cells[undo.removed[i].square] = 0;
  }
  for (int i = 0; i < undo.addedCount; ++i) {
    ASSERT_LT(undo.added[i].square, 64);
    EXPECT_EQ(cells[undo.added[i].square], 0) << i;
    cells[undo.added[i].square] = undo.added[i].pieceCode;
  }
  EXPECT_EQ(0, std::memcmp(cells, after.mailbox, sizeof cells));
  EXPECT_EQ(undo.castling, before.castling);
  EXPECT_EQ(undo.epSquare, before.epSquare);
  EXPECT_EQ(undo.rule50, before.rule50);
  EXPECT_EQ(undo.hash, before.hash);
  EXPECT_EQ(undo.pawnKey, before.pawnKey);
  EXPECT_EQ(PackedAdd(PieceSquareSum(before), PieceSquareDelta(undo)), PieceSquareSum(after));
}

// The legal move of the position written as this text (in the board's mode).
Move LegalMove(const Position& d, const char* text) {
  Move list[kMaxMoves];
  const int n = GenerateLegalMoves(d, list);
  for (int i = 0; i < n; ++i)
    if (std::string(MoveText(list[i])) == text) return list[i];
  return Move();
}

TEST(DoMove, MakeUnmakeRestoresEverything) {
  for (const MoveCase& testCase : kMoveCases) {
    SCOPED_TRACE(std::string(testCase.fen) + " " + testCase.move);
    Position d;
    d.SetFen(testCase.fen);
    const u64 key = d.GetHash();
    const Position before = d;
    const std::vector<unsigned char> bytes = Bytes(d);
    const Move j = MoveFromText(d, testCase.move);

    const UndoRecord undo = d.DoMove(j);
    ExpectRecordReplays(before, undo, d);
    boardtest::ExpectConsistent(d);
    EXPECT_EQ(d.sideToMove, 1 - before.sideToMove);
    EXPECT_EQ(d.PieceTypeOn(ParseSquare(testCase.move)), kNoPiece);
    EXPECT_NE(d.PieceTypeOn(ParseSquare(testCase.move + 2)), kNoPiece);

    // The incremental key is the key of the same position read from its text.
    Position reread;
    reread.SetFen(d.GetFen());
    EXPECT_EQ(reread.castling, d.castling);
    EXPECT_EQ(reread.epSquare, d.epSquare);
    EXPECT_EQ(reread.GetHash(), d.GetHash());

    d.UndoMove(undo);
    EXPECT_TRUE(Bytes(d) == bytes);
    boardtest::ExpectSameBoard(d, before);
    EXPECT_EQ(d.GetHash(), key);

    // The bare word behaves the same.
    d.UndoMove(d.DoMove(int(j.word)));
    EXPECT_TRUE(Bytes(d) == bytes);
  }
}

TEST(DoMove, LongSequenceKeepsTotalsAndUnwinds) {
  const char* const worker[] = {"e2e4", "d7d5", "e4d5",  "g8f6", "f1b5", "c7c6", "d5c6", "d8a5",
                                "c6b7", "a5b5", "b7a8q", "e8d7", "g1f3", "b5e2", "e1e2", "f6e4"};
  Position d;
  d.SetFen(fix::kStart);
  const u64 startKey = d.GetHash();
  const Position start = d;
  UndoRecord records[16];
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(worker[i]);
    records[i] = d.DoMove(MoveFromText(d, worker[i]));
    boardtest::ExpectConsistent(d);
    Position reread;
    reread.SetFen(d.GetFen());
    EXPECT_EQ(reread.GetHash(), d.GetHash());
  }
  for (int i = 15; i >= 0; --i) {
    d.UndoMove(records[i]);
    boardtest::ExpectConsistent(d);
  }
  boardtest::ExpectSameBoard(d, start);
  EXPECT_EQ(d.GetHash(), startKey);
}

// What each kind of move lists in its record, in order: the moving piece (the king for a
// castling) first on both sides, then the captured piece or the castling rook. Castlings are
// the generator's own words: the king's two-file step (flagged when the rook is off its
// corner) and, in Chess960, the king taking its rook, with the king and the rook swapping
// squares, one of them staying put, or the king landing where the rook stood. The positions
// after the castlings, promotions and en-passant captures were checked with stockfish.
TEST(UndoRecord, ListsTheChangesOfEachMoveKind) {
  const struct {
    const char* fen;
    bool chess960;
    const char* move;
    const char* removed;
    const char* added;
  } cases[] = {
      {fix::kStart, false, "e2e4", "Pe2", "Pe4"},
      {fix::kStart, false, "g1f3", "Ng1", "Nf3"},
      {fix::kKiwipete, false, "e5f7", "Ne5 pf7", "Nf7"},
      {kKiwipeteBlack, false, "b4c3", "pb4 Nc3", "pc3"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", false, "e5d6", "Pe5 pd5", "Pd6"},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", false, "e4d3", "pe4 Pd4", "pd3"},
      {kPromotionFen, false, "b7a8q", "Pb7 ra8", "Qa8"},
      {kPromotionFen, false, "b7b8n", "Pb7", "Nb8"},
      {kPos4Black, false, "b2a1r", "pb2 Ra1", "ra1"},
      {fix::kKiwipete, false, "e1g1", "Ke1 Rh1", "Kg1 Rf1"},
      {fix::kKiwipete, false, "e1c1", "Ke1 Ra1", "Kc1 Rd1"},
      {kKiwipeteBlack, false, "e8c8", "ke8 ra8", "kc8 rd8"},
      {kKiwipeteBlack, false, "e8g8", "ke8 rh8", "kg8 rf8"},
      {"4k3/8/8/8/8/8/8/4K1R1 w G - 0 1", false, "e1g1", "Ke1 Rg1", "Kg1 Rf1"},
      {"4k3/8/8/8/8/8/8/4K1R1 w G - 0 1", true, "e1g1", "Ke1 Rg1", "Kg1 Rf1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, "e1h1", "Ke1 Rh1", "Kg1 Rf1"},
      {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", true, "f1g1", "Kf1 Rg1", "Kg1 Rf1"},
      {"3k4/8/8/8/8/8/8/2RK4 w C - 0 1", true, "d1c1", "Kd1 Rc1", "Kc1 Rd1"},
      {"4k3/8/8/8/8/8/8/6KR w H - 0 1", true, "g1h1", "Kg1 Rh1", "Kg1 Rf1"},
      {"4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1", true, "e1f1", "Ke1 Rf1", "Kg1 Rf1"},
      {"rk5r/8/8/8/8/8/8/RK5R b AHah - 0 1", true, "b8a8", "kb8 ra8", "kc8 rd8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move + (c.chess960 ? " (Chess960)" : ""));
    Position d;
    d.chess960 = c.chess960;
    d.SetFen(c.fen);
    d.GetHash();
    const Move m = LegalMove(d, c.move);
    ASSERT_NE(m.word, 0u);
    const Position before = d;
    const std::vector<unsigned char> bytes = Bytes(d);
    const UndoRecord undo = d.DoMove(m);
    EXPECT_EQ(ChangesText(undo.removed, undo.removedCount), c.removed);
    EXPECT_EQ(ChangesText(undo.added, undo.addedCount), c.added);
    ExpectRecordReplays(before, undo, d);
    boardtest::ExpectConsistent(d);
    const int us = before.sideToMove;
    const bool kingMoved = (undo.added[0].pieceCode & 7) == kKing;
    EXPECT_EQ(d.kingSquare[us], kingMoved ? undo.added[0].square : before.kingSquare[us]);
    Position reread;
    reread.chess960 = c.chess960;
    reread.SetFen(d.GetFen());
    EXPECT_EQ(reread.GetHash(), d.GetHash());
    d.UndoMove(undo);
    EXPECT_TRUE(Bytes(d) == bytes);
  }
}

// Random games in both modes, castlings and en-passant captures (a third of the time when there
// is one), captures and promotions picked more often than the rest: every move's record
// replays to the board after it, unmaking it at once restores the board bit for bit, and
// unwinding the whole game restores every position on the way.
TEST(DoMove, RandomWalksUnmakeBitForBit) {
  const struct {
    const char* fen;
    bool chess960;
  } starts[] = {
      {fix::kKiwipete, false},
      {fix::kPos3, false},
      {fix::kPos4, false},
      {fix::kPos5, false},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false},
      {"4k3/8/8/8/8/8/8/4K1R1 w G - 0 1", false},
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", true},
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", true},
      {"rk5r/8/8/8/8/8/8/RK5R w AHah - 0 1", true},
      {"3rkr2/pppppppp/8/8/8/8/PPPPPPPP/3RKR2 w DFdf - 0 1", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", false},
  };
  const int startCount = int(sizeof starts / sizeof starts[0]);
  std::mt19937 rng(2024);
  int moves = 0, castlings = 0, chess960Castlings = 0, enPassant = 0, promotions = 0,
      promotionCaptures = 0;
  for (int game = 0; game < 30 * startCount; ++game) {
    const auto& start = starts[game % startCount];
    SCOPED_TRACE(std::string(start.fen) + " game " + std::to_string(game));
    Position d;
    d.chess960 = start.chess960;
    d.SetFen(start.fen);
    d.GetHash();
    std::vector<std::vector<unsigned char>> path;
    std::vector<UndoRecord> records;
    for (int ply = 0; ply < 100; ++ply) {
      Move list[kMaxMoves];
      const int n = GenerateLegalMoves(d, list);
      if (n == 0) break;
      Move m = list[rng() % unsigned(n)];
      for (int attempt = 0; attempt < 2 && !m.fields.captured && !m.fields.promotion; ++attempt)
        m = list[rng() % unsigned(n)];
      std::vector<Move> rare;
      for (int i = 0; i < n; ++i)
        if (CastlingSideOf(list[i]) >= 0 || (list[i].fields.enPassant && list[i].fields.captured))
          rare.push_back(list[i]);
      if (!rare.empty() && rng() % 3 == 0) m = rare[rng() % rare.size()];
      const Position before = d;
      path.push_back(Bytes(d));
      const UndoRecord undo = d.DoMove(m);
      ExpectRecordReplays(before, undo, d);
      boardtest::ExpectConsistent(d);
      d.UndoMove(undo);
      ASSERT_TRUE(Bytes(d) == path.back()) << "ply " << ply << " " << MoveText(m);
      records.push_back(d.DoMove(m));
      if (::testing::Test::HasFailure()) return;
      ++moves;
      if (CastlingSideOf(m) >= 0) {
        ++castlings;
        chess960Castlings += start.chess960;
      }
      enPassant += m.fields.enPassant && m.fields.captured;
      promotions += m.fields.promotion != 0;
      promotionCaptures += m.fields.promotion && m.fields.captured;
    }
    while (!records.empty()) {
      d.UndoMove(records.back());
      ASSERT_TRUE(Bytes(d) == path.back()) << "unwinding to ply " << path.size() - 1;
      records.pop_back();
      path.pop_back();
    }
  }
  // The walks must have met what they are meant to test.
  EXPECT_GT(moves, 20000);
  EXPECT_GT(castlings, 150);
  EXPECT_GT(chess960Castlings, 80);
  EXPECT_GT(enPassant, 15);
  EXPECT_GT(promotions, 100);
  EXPECT_GT(promotionCaptures, 20);
}

TEST(DoMove, CastlingMovesTheRookAndDropsRights) {
  Position d;
  d.SetFen(fix::kKiwipete);
  d.GetHash();
  d.DoMove(MoveFromText(d, "e1g1"));
  EXPECT_EQ(d.mailbox[ParseSquare("f1")], kRook);
  EXPECT_EQ(d.mailbox[ParseSquare("h1")], 0);
  // A set castling bit means a right is lost, so having the full mask set means White can no
  // longer castle on either side.
  EXPECT_EQ(d.castling & kWhiteCastlingBits, kWhiteCastlingBits);
  EXPECT_EQ(d.castling & kBlackCastlingBits, 0);
  EXPECT_EQ(d.kingSquare[kWhite], 6);

  d.SetFen(kKiwipeteBlack);
  d.GetHash();
  d.DoMove(MoveFromText(d, "e8c8"));
  // A mailbox entry is the piece type plus the colour shifted left by 3. White adds nothing, which
  // is why the white rook above compares equal to plain kRook, and an empty square is 0.
  EXPECT_EQ(d.mailbox[ParseSquare("d8")], kRook | kBlack << 3);
  EXPECT_EQ(d.mailbox[ParseSquare("a8")], 0);
  EXPECT_EQ(d.castling, kBlackCastlingBits);
  EXPECT_EQ(d.kingSquare[kBlack], 58);
}

TEST(DoMove, RookLeavingOrLosingItsCornerDropsThatRight) {
  struct Case {
    const char* fen;
    const char* move;
    // Expected bits after the move: 0x01 for a1, 0x02 for h1, 0x10 for a8, 0x20 for h8. Rook a1
    // taking on a8 loses a right on both sides, 0x01 | 0x10 = 0x11. In the last row the FEN grants
    // only K, so 0x39 is already set and h1h2 adds 0x02, giving 0x3b.
    int castling;
  } const cases[] = {
      {fix::kKiwipete, "h1f1", 0x02},
      {fix::kKiwipete, "a1d1", 0x01},
      {kKiwipeteBlack, "h8h4", 0x20},
      {kKiwipeteBlack, "a8d8", 0x10},
      {kPromotionFen, "b7a8q", 0x10},  // captured on a8
      {kPromotionFen, "a1a8", 0x11},   // rook leaves a1 and captures on a8
      {kPromotionFen, "h1h8", 0x22},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "h1h2", 0x3b},  // only K was left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    Position d;
    d.SetFen(c.fen);
    d.GetHash();
    d.DoMove(MoveFromText(d, c.move));
    EXPECT_EQ(d.castling, c.castling);
  }
}

// A rook captured on its corner takes the right with it: a second rook that later reaches the
// corner while the king has stayed home must not give castling back.
TEST(DoMove, CapturedCornerRookDoesNotComeBack) {
  Position d;
  d.SetFen("r3k3/7r/8/8/8/8/6B1/4K3 w q - 0 1");
  d.GetHash();
  // The bishop takes the a8 rook, the other rook goes to a7, White makes a king move, and that
  // rook then takes the bishop on a8. King and rook now stand on their castling squares again.
  for (const char* m : {"g2a8", "h7a7", "e1d1", "a7a8"}) d.DoMove(MoveFromText(d, m));
  EXPECT_EQ(d.mailbox[ParseSquare("a8")], kRook | kBlack << 3);
  EXPECT_EQ(d.mailbox[ParseSquare("e8")], kKing | kBlack << 3);
  EXPECT_NE(d.castling & kBlackQueenRookMoved, 0);
  EXPECT_EQ(std::string(d.GetFen()), "r3k3/8/8/8/8/8/8/3K4 w - - ");
}

TEST(DoMove, EnPassantSquareFollowsDoubleStepsOnly) {
  Position d;
  d.SetFen(fix::kStart);
  d.GetHash();
  d.DoMove(MoveFromText(d, "e2e4"));
  // The square stored is the one skipped, e3 = 20, even though no black pawn could capture there.
  // Zero stands for none, which is unambiguous because a1 can never be an en-passant square.
  EXPECT_EQ(d.epSquare, 20);
  d.DoMove(MoveFromText(d, "g8f6"));
  EXPECT_EQ(d.epSquare, 0);
  d.DoMove(MoveFromText(d, "a2a3"));
  EXPECT_EQ(d.epSquare, 0);
  d.DoMove(MoveFromText(d, "h7h5"));
  EXPECT_EQ(d.epSquare, ParseSquare("h6"));
}

TEST(DoMove, SwitchSideTouchesOnlySideAndKey) {
  Position d;
  d.SetFen("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1");
  const u64 key = d.GetHash();
  const Position before = d;
  d.SwitchSide();
  EXPECT_EQ(d.sideToMove, kWhite);
  EXPECT_EQ(d.epSquare, before.epSquare);
  // The switch XORs out one side key and XORs in the other, so a second switch cancels the first
  // and brings the old key back.
  EXPECT_EQ(d.GetHash() ^ key, kZobristKeys[kZobristSide] ^ kZobristKeys[kZobristSide + 1]);
  d.SwitchSide();
  boardtest::ExpectSameBoard(d, before);
}

TEST(DoMove, GetHashComputesOnceAndCoversAllState) {
  Position d;
  d.SetFen(fix::kKiwipete);
  EXPECT_EQ(d.hash, 0u);
  const u64 key = d.GetHash();
  EXPECT_NE(d.hash, 0u);
  EXPECT_EQ(d.GetHash(), key);
  // The keys are fixed at build time: the same values on every architecture.
  Position start;
  // Pinned values: a change to the key table or to the way the key is mixed makes these two checks
  // fail.
  EXPECT_EQ(start.GetHash(), 0xa655ba8e67bd819bull);
  EXPECT_EQ(key, 0x816bcda51544aed9ull);
  const u64 occ = d.occupied[kWhite] | d.occupied[kBlack];
  // The stored hash leaves out en passant, occupancy and castling, which GetHash mixes in when it
  // returns. With no en-passant square and no right lost both offsets are 0, yet those table
  // entries still take part.
  EXPECT_EQ(key,
            d.hash ^ kZobristKeys[kZobristEnPassant] ^ occ ^ kZobristKeys[kZobristCastling + 0]);

  // Castling rights and the en-passant square change the key.
  Position e;
  e.SetFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kkq -");
  EXPECT_NE(e.GetHash(), key);
  // The same object is loaded again, so this also relies on SetFen dropping the key computed for
  // the previous position.
  e.SetFen("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1");
  const u64 withEpSquare = e.GetHash();
  e.SetFen("4k3/8/8/8/3Pp3/8/8/4K3 b - - 0 1");
  EXPECT_NE(e.GetHash(), withEpSquare);

  // GetHash turns a castling value of -1 into 0, even here where the key has already been
  // computed.
  e.castling = -1;
  e.GetHash();
  EXPECT_EQ(e.castling, 0);
}

TEST(DoMove, IsAttackedEqualsBruteForce) {
  const char* const fens[] = {
      fix::kStart, fix::kKiwipete, fix::kPos3,     fix::kPos4,
      fix::kPos5,  fix::kPos6,     kKiwipeteBlack, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"};
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    Position d;
    d.SetFen(fen);
    const u64 occ = d.occupied[kWhite] | d.occupied[kBlack];
    for (int color = 0; color < 2; ++color) {
      const int e = 1 - color;
      for (int sq = 0; sq < 64; ++sq) {
        bool expected = false;
        for (int q = 0; q < 64 && !expected; ++q) {
          if (d.ColorOn(q) != e) continue;
          u64 a = 0;
          switch (d.PieceTypeOn(q)) {
            case kPawn:
              a = pseudoAttacks[e == kWhite ? kWhitePawnAttackRow : kBlackPawnAttackRow][q];
              break;
            case kKnight: a = pseudoAttacks[kKnight][q]; break;
            case kKing: a = pseudoAttacks[kKing][q]; break;
            case kBishop: a = DiagonalAttacks(occ, q) | AntiDiagonalAttacks(occ, q); break;
            case kRook: a = RankAttacks(occ, q) | FileAttacks(occ, q); break;
            case kQueen:
              a = DiagonalAttacks(occ, q) | AntiDiagonalAttacks(occ, q) | RankAttacks(occ, q) |
                  FileAttacks(occ, q);
              break;
          }
          expected = (a >> sq) & 1;
        }
        EXPECT_EQ(d.IsAttacked(sq, color), expected) << "square " << sq << " colour " << color;
      }
    }
  }
}

TEST(DoMove, InCheckAndIsLegal) {
  Position d;
  d.SetFen("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  d.GetHash();
  EXPECT_FALSE(d.InCheck());
  // IsLegal must leave the board as it found it, whether it refuses the move or accepts it, so
  // both answers are followed by a comparison with this copy.
  const Position before = d;
  EXPECT_FALSE(d.IsLegal(MoveFromText(d, "e2d3")));  // pinned bishop leaves the file
  boardtest::ExpectSameBoard(d, before);
  EXPECT_TRUE(d.IsLegal(MoveFromText(d, "e1d1")));
  boardtest::ExpectSameBoard(d, before);

  d.SetFen("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
  EXPECT_TRUE(d.InCheck());
  d.SetFen(fix::kStart);
  EXPECT_FALSE(d.InCheck());
}

}  // namespace

#if QUORVIN_CHECKS
namespace {

TEST(DoMoveDeathTest, BrokenInvariantNamesTheCondition) {
  // In this style the child process runs the test binary afresh instead of continuing from a fork.
  // The fatal call happens in the child, so d is unchanged for the checks that follow.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Position d;
  d.GetHash();
  Move emptyMove;  // no piece moves
  // From e3 to e4, both empty in the starting position that a default Position holds.
  emptyMove.fields.from = 20;
  emptyMove.fields.to = 28;
  EXPECT_DEATH(d.DoMove(emptyMove), "piece != kNoPiece");
  // Starts from a valid move and spoils one field, so the captured-king condition is the one that
  // fails.
  Move kingTaken = MoveFromText(d, "e2e4");
  kingTaken.fields.captured = kKing;
  EXPECT_DEATH(d.DoMove(kingTaken), "captured != kKing");
  // The first value past h8 = 63. It comes last because it leaves d itself broken.
  d.epSquare = 64;
  EXPECT_DEATH(d.GetHash(), "epSquare < 64");
}

}  // namespace
#endif
