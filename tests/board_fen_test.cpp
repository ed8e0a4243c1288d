#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/bitboard.h"
#include "board/diagrama.h"
#include "board_apoyo.h"
#include "fixtures.h"

namespace {

using apoyo::Casilla;

TEST(Fen, StartPosition) {
  CDiagrama d;  // the constructor sets up the start position
  EXPECT_EQ(CuentaBits(d.ocupadas[blanco]), 16);
  EXPECT_EQ(CuentaBits(d.ocupadas[negro]), 16);
  EXPECT_EQ(d.cuenta[peon], 8);
  EXPECT_EQ(d.cuenta[peon | negro << 3], 8);
  EXPECT_EQ(d.NumPiezas(blanco), 7);
  EXPECT_EQ(d.NumPiezas(negro), 7);
  EXPECT_EQ(d.PosReyes[blanco], 4);
  EXPECT_EQ(d.PosReyes[negro], 60);
  EXPECT_EQ(d.enroque, 0);
  EXPECT_EQ(d.en_pasant, 0);
  EXPECT_EQ(d.ColorJuegan, blanco);
  EXPECT_EQ(d.valorPST, 0);
  EXPECT_EQ(d.hash, 0u);
  EXPECT_STREQ(d.letraPieza, " PCATDR");
  EXPECT_EQ(d.board(Casilla("d1")), dama);
  EXPECT_EQ(d.ColorEn(Casilla("d8")), negro);
  EXPECT_EQ(d.ColorEn(Casilla("d4")), ninguno);
  apoyo::ExpectConsistente(d);
  EXPECT_STREQ(d.EscribeFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ");

  // Whatever follows the en-passant field is ignored.
  CDiagrama e;
  e.LeeFen(fix::kStart);
  apoyo::ExpectMismoTablero(d, e);
  e.LeeFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  apoyo::ExpectMismoTablero(d, e);
  e.LeeFen(d.EscribeFen());
  apoyo::ExpectMismoTablero(d, e);
}

TEST(Fen, FieldsReadAsGiven) {
  CDiagrama d;
  d.LeeFen("4k3/8/8/8/4P3/8/8/4K3 b - e3");
  EXPECT_EQ(d.ColorJuegan, negro);
  EXPECT_EQ(d.enroque, 0x3f);
  EXPECT_EQ(d.en_pasant, 20);
  EXPECT_EQ(d.PosReyes[blanco], 4);
  EXPECT_EQ(d.PosReyes[negro], 60);
  EXPECT_STREQ(d.EscribeFen(), "4k3/8/8/8/4P3/8/8/4K3 b - e3 ");

  d.LeeFen("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
  EXPECT_EQ(d.enroque, 0x21);
  EXPECT_STREQ(d.EscribeFen(), "r3k2r/8/8/8/8/8/8/R3K2R w Kq - ");

  // A side letter other than w or b keeps the side to move.
  d.ColorJuegan = negro;
  d.LeeFen("4k3/8/8/8/8/8/8/4K3 x - -");
  EXPECT_EQ(d.ColorJuegan, negro);
  d.LeeFen("4k3/8/8/8/8/8/8/4K3");
  EXPECT_EQ(d.ColorJuegan, negro);
  EXPECT_EQ(d.enroque, 0x33);  // no castling field: only the rights without rooks go

  // Empty runs are counted afresh; unknown characters are skipped.
  d.LeeFen("4k3/1111pppp/8/8/8/8/8/4K3 w - -");
  EXPECT_STREQ(d.EscribeFen(), "4k3/4pppp/8/8/8/8/8/4K3 w - - ");
  d.LeeFen("4k3/8/8/8/8/8/8/4xK93 w - -");
  EXPECT_STREQ(d.EscribeFen(), "4k3/8/8/8/8/8/8/4K3 w - - ");
}

// The half-move clock field: what follows it is not read, a missing or non-numeric field
// gives 0, and a huge number stops at the largest clock kept.
TEST(Fen, HalfMoveClockField) {
  const struct {
    const char* fen;
    int clock;
  } casos[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 37 60", 37},
      {"4k3/8/8/8/8/8/8/4K3 w - -  99", 99},
      {"4k3/8/8/8/8/8/8/4K3 w - e3 5 3", 5},
      {"4k3/8/8/8/8/8/8/4K3 w - -", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - x7 1", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 123456789012345678901234567890 1", kRegla50Max},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm 1;id 1;", 0},
  };
  CDiagrama d;
  for (const auto& c : casos) {
    d.regla50 = 55;
    d.LeeFen(c.fen);
    EXPECT_EQ(d.regla50, c.clock) << c.fen;
  }
}

TEST(Fen, RoundTripKeepsEveryField) {
  for (const char* fen : {fix::kStart, fix::kKiwipete, fix::kPos3, fix::kPos4, fix::kPos5, fix::kPos6,
                          "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "r3k2r/8/8/8/8/8/8/R3K2R b Qk -"}) {
    SCOPED_TRACE(fen);
    CDiagrama a, b;
    a.LeeFen(fen);
    apoyo::ExpectConsistente(a);
    const std::string texto = a.EscribeFen();
    b.LeeFen(texto.c_str());
    apoyo::ExpectMismoTablero(a, b);
    EXPECT_EQ(texto, b.EscribeFen());
    EXPECT_EQ(a.GetHash(), b.GetHash());
  }
}

// Rights whose king or rook is away, and en-passant squares no double step can have left,
// are dropped on reading.
TEST(Fen, ImpossibleRightsAreDropped) {
  struct Caso {
    const char* fen;
    int enroque;
    int en_pasant;
    const char* escrito;
  } const casos[] = {
      {"4k3/8/8/8/8/8/8/4K2R w KQkq -", 0x31, 0, "4k3/8/8/8/8/8/8/4K2R w K - "},
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq -", 0x04, 0, "r3k2r/8/8/8/8/8/8/R4K1R w kq - "},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 0, 0, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - "},
      {"1r2k2r/8/8/8/8/8/8/R3K2R b KQkq -", 0x10, 0, "1r2k2r/8/8/8/8/8/8/R3K2R b KQk - "},
      {"r3k2r/8/8/8/8/8/8/R3K2N w KQkq -", 0x02, 0, "r3k2r/8/8/8/8/8/8/R3K2N w Qkq - "},
      {"r3k2r/8/8/8/8/8/8/R3K2r w KQkq -", 0x02, 0, "r3k2r/8/8/8/8/8/8/R3K2r w Qkq - "},
      // en passant: valid for each side, then each way of being impossible
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", 0x3f, 43, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 "},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3", 0x3f, 19, "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 "},
      {"4k3/8/8/3pP3/8/8/8/4K3 b - d6", 0x3f, 0, "4k3/8/8/3pP3/8/8/8/4K3 b - - "},
      {"4k3/8/8/8/3Pp3/8/8/4K3 w - d3", 0x3f, 0, "4k3/8/8/8/3Pp3/8/8/4K3 w - - "},
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6", 0x3f, 0, "4k3/8/8/4P3/8/8/8/4K3 w - - "},
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6", 0x3f, 0, "4k3/8/3n4/3pP3/8/8/8/4K3 w - - "},
      {"4k3/3n4/8/3pP3/8/8/8/4K3 w - d6", 0x3f, 0, "4k3/3n4/8/3pP3/8/8/8/4K3 w - - "},
      {"4k3/8/8/3PP3/8/8/8/4K3 w - d6", 0x3f, 0, "4k3/8/8/3PP3/8/8/8/4K3 w - - "},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d5", 0x3f, 0, "4k3/8/8/3pP3/8/8/8/4K3 w - - "},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - z9", 0x3f, 0, "4k3/8/8/3pP3/8/8/8/4K3 w - - "},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d", 0x3f, 0, "4k3/8/8/3pP3/8/8/8/4K3 w - - "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fen);
    CDiagrama d;
    d.LeeFen(c.fen);
    EXPECT_EQ(d.enroque, c.enroque);
    EXPECT_EQ(d.en_pasant, c.en_pasant);
    EXPECT_STREQ(d.EscribeFen(), c.escrito);
  }
}

// No text can take the reader outside the board: every prefix of a real text, overfull
// ranks and random garbage all leave a self-consistent board.
TEST(Fen, AnyTextGivesAConsistentBoard) {
  std::vector<std::string> textos = {
      "",
      " ",
      "   w KQkq e3",
      "garbage",
      std::string(200, 'Q'),
      std::string(100, '/') + "K",
      std::string(100, '8') + "k",
      "PPPPPPPPPPPPPPPP/PPPPPPPPPPPPPPPP/pppppppppppppppp/kkkkkkkkkkkkkkkk/KKKKKKKKKKKKKKKK w",
      "8/8/8/8/8/8/8/8/8/8/8/8/K/k w",
      "k7/8/8/8/8/8/8/7K w KQkq h",
      "k7/8/8/8/8/8/8/7K w - h9",
      "k7/8/8/8/8/8/8/7K w -",
      "k7/8/8/8/8/8/8/7K w",
      "k7/8/8/8/8/8/8/7K b KQkq",
  };
  const std::string kiwi = fix::kKiwipete;
  for (size_t n = 0; n <= kiwi.size(); ++n) textos.push_back(kiwi.substr(0, n));
  std::mt19937 azar(1234);
  const std::string alfabeto = "pnbrqkPNBRQK0123456789/ -wbKQkqacdefgh\t;x";
  for (int n = 0; n < 3000; ++n) {
    std::string t;
    const int largo = int(azar() % 120);
    for (int i = 0; i < largo; ++i) t += alfabeto[azar() % alfabeto.size()];
    textos.push_back(t);
  }
  CDiagrama d;
  for (const std::string& t : textos) {
    SCOPED_TRACE(t);
    d.LeeFen(t.c_str());
    apoyo::ExpectConsistente(d);
    ASSERT_TRUE(d.en_pasant >= 0 && d.en_pasant < 64);
    ASSERT_TRUE(d.enroque >= 0 && d.enroque < 64);
    ASSERT_TRUE(d.PosReyes[blanco] >= 0 && d.PosReyes[blanco] < 64);
    ASSERT_TRUE(d.PosReyes[negro] >= 0 && d.PosReyes[negro] < 64);
    if (d.cuenta[rey]) {
      EXPECT_EQ(d.casilla[d.PosReyes[blanco]], rey);
    }
    if (d.cuenta[rey | negro << 3]) {
      EXPECT_EQ(d.casilla[d.PosReyes[negro]], rey | negro << 3);
    }
    const std::string escrito = d.EscribeFen();
    EXPECT_LT(escrito.size(), 100u);
    d.MotivoNoJugable();
    d.GetHash();
  }
  d.LeeFen(nullptr);
  apoyo::ExpectConsistente(d);
}

TEST(Fen, Playability) {
  struct Caso {
    const char* fen;
    const char* motivo;  // null: playable
  } const casos[] = {
      {fix::kStart, nullptr},
      {fix::kKiwipete, nullptr},
      {fix::kPos3, nullptr},
      {fix::kPos4, nullptr},
      {fix::kPos5, nullptr},
      {fix::kPos6, nullptr},
      {"4k3/8/8/8/8/8/8/4K3 w - -", nullptr},
      {"4k3/8/8/8/8/8/4r3/4K3 w - -", nullptr},  // the side to move may be in check
      {"QQQQQQQQ/QQQQQQQQ/8/8/8/8/4k3/K7 w - -", "too many white pieces"},
      {"4k3/8/8/8/8/8/8/8 w - -", "no white king"},
      {"8/8/8/8/8/8/8/4K3 w - -", "no black king"},
      {"4k3/8/8/8/8/8/8/3KK3 w - -", "two white kings"},
      {"3kk3/8/8/8/8/8/8/4K3 w - -", "two black kings"},
      {"4k3/8/8/8/8/8/8/P3K3 w - -", "pawn on first or last rank"},
      {"p3k3/8/8/8/8/8/8/4K3 w - -", "pawn on first or last rank"},
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/PP2K3 w - -", "pawn on first or last rank"},
      {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - -", "too many white pawns"},
      {"4k3/8/8/8/8/NNN5/NNNNNNNN/4K3 w - -", "too many white knights"},
      {"4k3/bbbbbbbb/bbb5/8/8/8/8/4K3 w - -", "too many black bishops"},
      {"4k3/8/8/8/8/RRR5/RRRRRRRR/4K3 w - -", "too many white rooks"},
      {"4k3/8/8/8/8/RR6/RRRRRRRR/4K3 b - -", nullptr},  // ten rooks are possible
      {"4k3/qqqqqqqq/qq6/8/8/8/8/4K3 w - -", "too many black queens"},
      {"4k3/qqqqqqqq/q7/8/8/8/8/7K w - -", nullptr},
      {"4k3/8/8/8/8/8/8/4K2r b - -", "side not to move is in check"},
      {"4k2R/8/8/8/8/8/8/4K3 w - -", "side not to move is in check"},
      {"3k4/4P3/8/8/8/8/8/4K3 w - -", "side not to move is in check"},
      {"4k3/8/8/8/8/3n4/8/4K3 b - -", "side not to move is in check"},
      {"8/8/8/8/8/8/3k4/4K3 w - -", "side not to move is in check"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fen);
    CDiagrama d;
    d.LeeFen(c.fen);
    const char* motivo = d.MotivoNoJugable();
    if (c.motivo == nullptr)
      EXPECT_EQ(motivo, nullptr) << motivo;
    else
      EXPECT_STREQ(motivo, c.motivo);
  }
}

}  // namespace
