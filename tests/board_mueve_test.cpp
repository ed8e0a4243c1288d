/*
 * Checks how CDiagrama makes and takes back moves, keeps its hash key up to date, and answers
 * attack and legality questions. The move tests read a position from text, call GetHash so that a
 * key exists before a move updates it, turn move text into a CJugada for that position, and apply
 * it with Mueve. Taking back needs the caller's help: castling state and en-passant square are
 * saved before Mueve and written back after DesMueve. Results are compared with a copy of the
 * board, the same position read afresh, or fixed values.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/bitboard.h"
#include "board/diagrama.h"
#include "board/zobrist.h"
#include "board_apoyo.h"
#include "fixtures.h"

namespace {

using apoyo::Casilla;
using apoyo::Jugada;

const char* const kKiwipeteNegras = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -";
const char* const kPos4Negras = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 b kq - 0 1";
const char* const kPromocion = "r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1";

struct CasoJugada {
  const char* fen;
  const char* jugada;
};

// One move of every kind the generator produces.
const CasoJugada kJugadas[] = {
    {fix::kStart, "e2e4"},         // double step
    {fix::kStart, "g1f3"},         // quiet knight
    {fix::kKiwipete, "a2a3"},      // single step
    {fix::kKiwipete, "a2a4"},      // double step next to an enemy pawn
    {fix::kKiwipete, "e5f7"},      // capture
    {fix::kKiwipete, "f3h3"},      // queen capture
    {fix::kKiwipete, "e1g1"},      // white king side
    {fix::kKiwipete, "e1c1"},      // white queen side
    {fix::kKiwipete, "e1d1"},      // plain king move
    {fix::kKiwipete, "h1g1"},      // rook leaves its corner
    {fix::kKiwipete, "a1b1"},
    {kKiwipeteNegras, "e8g8"},     // black king side
    {kKiwipeteNegras, "e8c8"},     // black queen side
    {kKiwipeteNegras, "b4c3"},     // pawn capture
    {kKiwipeteNegras, "a6e2"},     // bishop capture
    {kKiwipeteNegras, "h8h4"},
    {kKiwipeteNegras, "a8b8"},
    {kKiwipeteNegras, "c7c5"},     // black double step
    {kPos4Negras, "b2b1q"},        // promotion
    {kPos4Negras, "b2a1n"},        // capture promotion on a corner
    {kPromocion, "b7a8q"},         // capture promotion on a corner
    {kPromocion, "b7b8n"},
    {kPromocion, "a1a8"},          // rook takes rook, corner to corner
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"},  // en passant, white
    {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3"},  // en passant, black
    {fix::kPos5, "d7c8q"},
    {fix::kPos6, "c4f7"},
};

TEST(Mueve, MakeUnmakeRestoresEverything) {
  for (const CasoJugada& caso : kJugadas) {
    SCOPED_TRACE(std::string(caso.fen) + " " + caso.jugada);
    CDiagrama d;
    d.LeeFen(caso.fen);
    // LeeFen leaves the stored hash at 0, so the key is computed here, before the copy is taken
    // and before Mueve has to update it.
    const u64 clave = d.GetHash();
    const CDiagrama antes = d;
    const CJugada j = Jugada(d, caso.jugada);
    // Packs both values into one int, which works because en_pasant stays below 64. Castling state
    // 17 with square 43 gives 17 * 64 + 43 = 1131; then 1131 / 64 = 17 and 1131 % 64 = 43.
    const int guardado = d.enroque * 64 + d.en_pasant;

    EXPECT_EQ(d.Mueve(j), 1);
    apoyo::ExpectConsistente(d);
    EXPECT_EQ(d.ColorJuegan, 1 - antes.ColorJuegan);
    EXPECT_EQ(d.board(Casilla(caso.jugada)), ninguna);
    EXPECT_NE(d.board(Casilla(caso.jugada + 2)), ninguna);

    // The incremental key is the key of the same position read from its text.
    CDiagrama leido;
    leido.LeeFen(d.EscribeFen());
    EXPECT_EQ(leido.enroque, d.enroque);
    EXPECT_EQ(leido.en_pasant, d.en_pasant);
    EXPECT_EQ(leido.GetHash(), d.GetHash());

    d.DesMueve(j);
    // GetHash mixes in the castling state and en-passant square as they are at the call, so both
    // must be back before the key is compared.
    d.enroque = guardado / 64;
    d.en_pasant = guardado % 64;
    apoyo::ExpectMismoTablero(d, antes);
    EXPECT_EQ(d.GetHash(), clave);

    // The bare word behaves the same.
    d.Mueve(int(j.ms));
    d.DesMueve(int(j.ms));
    d.enroque = guardado / 64;
    d.en_pasant = guardado % 64;
    apoyo::ExpectMismoTablero(d, antes);
  }
}

TEST(Mueve, LongSequenceKeepsTotalsAndUnwinds) {
  const char* const partida[] = {"e2e4", "d7d5", "e4d5", "g8f6", "f1b5", "c7c6", "d5c6", "d8a5",
                                 "c6b7", "a5b5", "b7a8q", "e8d7", "g1f3", "b5e2", "e1e2", "f6e4"};
  CDiagrama d;
  d.LeeFen(fix::kStart);
  const u64 clave0 = d.GetHash();
  const CDiagrama inicio = d;
  CJugada hechas[16];
  int guardado[16];
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(partida[i]);
    hechas[i] = Jugada(d, partida[i]);
    // Saved before the move of the same index, because rights that a move drops cannot be worked
    // out from the board afterwards.
    guardado[i] = d.enroque * 64 + d.en_pasant;
    d.Mueve(hechas[i]);
    apoyo::ExpectConsistente(d);
    CDiagrama leido;
    leido.LeeFen(d.EscribeFen());
    EXPECT_EQ(leido.GetHash(), d.GetHash());
  }
  // Moves come back last first, since DesMueve needs the board that its move produced.
  for (int i = 15; i >= 0; --i) {
    d.DesMueve(hechas[i]);
    d.enroque = guardado[i] / 64;
    d.en_pasant = guardado[i] % 64;
    apoyo::ExpectConsistente(d);
  }
  apoyo::ExpectMismoTablero(d, inicio);
  EXPECT_EQ(d.GetHash(), clave0);
}

TEST(Mueve, CastlingMovesTheRookAndDropsRights) {
  CDiagrama d;
  d.LeeFen(fix::kKiwipete);
  d.GetHash();
  d.Mueve(Jugada(d, "e1g1"));
  EXPECT_EQ(d.casilla[Casilla("f1")], torre);
  EXPECT_EQ(d.casilla[Casilla("h1")], 0);
  // Bits in enroque mark rights that are gone: the low three belong to White, 0x38 to Black.
  // Castling sets all three on the mover's side and leaves the other side's alone.
  EXPECT_EQ(d.enroque & 7, 7);
  EXPECT_EQ(d.enroque & 0x38, 0);
  EXPECT_EQ(d.PosReyes[blanco], 6);

  d.LeeFen(kKiwipeteNegras);
  d.GetHash();
  d.Mueve(Jugada(d, "e8c8"));
  EXPECT_EQ(d.casilla[Casilla("d8")], torre | negro << 3);
  EXPECT_EQ(d.casilla[Casilla("a8")], 0);
  EXPECT_EQ(d.enroque, 0x38);
  // Squares count from a1 = 0 along the ranks, so c8 is 7 * 8 + 2 = 58.
  EXPECT_EQ(d.PosReyes[negro], 58);
}

// A rook leaving its corner sets one bit: 0x01 for a1, 0x02 for h1, 0x10 for a8, 0x20 for h8.
// Capturing a rook on its corner does the same for its owner, so a1a8 gives 0x01 | 0x10 = 0x11.
TEST(Mueve, RookLeavingOrLosingItsCornerDropsThatRight) {
  struct Caso {
    const char* fen;
    const char* jugada;
    // The whole value is expected, not one bit. In the last row 0x38 and 0x01 stand for rights
    // absent from the text and h1h2 adds 0x02, giving 0x3b; 0x04 stays clear because the king has
    // not moved.
    int enroque;
  } const casos[] = {
      {fix::kKiwipete, "h1f1", 0x02},
      {fix::kKiwipete, "a1d1", 0x01},
      {kKiwipeteNegras, "h8h4", 0x20},
      {kKiwipeteNegras, "a8d8", 0x10},
      {kPromocion, "b7a8q", 0x10},       // captured on a8
      {kPromocion, "a1a8", 0x11},        // rook leaves a1 and captures on a8
      {kPromocion, "h1h8", 0x22},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "h1h2", 0x3b},  // only K was left
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.jugada);
    CDiagrama d;
    d.LeeFen(c.fen);
    d.GetHash();
    d.Mueve(Jugada(d, c.jugada));
    EXPECT_EQ(d.enroque, c.enroque);
  }
}

// A rook captured on its corner takes the right with it: a second rook that later reaches the
// corner while the king has stayed home must not give castling back.
TEST(Mueve, CapturedCornerRookDoesNotComeBack) {
  CDiagrama d;
  d.LeeFen("r3k3/7r/8/8/8/8/6B1/4K3 w q - 0 1");
  d.GetHash();
  for (const char* m : {"g2a8", "h7a7", "e1d1", "a7a8"}) d.Mueve(Jugada(d, m));
  EXPECT_EQ(d.casilla[Casilla("a8")], torre | negro << 3);
  EXPECT_EQ(d.casilla[Casilla("e8")], rey | negro << 3);
  EXPECT_NE(d.enroque & 0x10, 0);
  // King and rook are on their home squares, yet the castling field must still be a dash.
  EXPECT_EQ(std::string(d.EscribeFen()), "r3k3/8/8/8/8/8/8/3K4 w - - ");
}

TEST(Mueve, EnPassantSquareFollowsDoubleStepsOnly) {
  CDiagrama d;
  d.LeeFen(fix::kStart);
  d.GetHash();
  d.Mueve(Jugada(d, "e2e4"));
  // e3 is 2 * 8 + 4 = 20. The square is set even though no black pawn could capture there; 0 means
  // none, as a1 can never be an en-passant square.
  EXPECT_EQ(d.en_pasant, 20);
  d.Mueve(Jugada(d, "g8f6"));
  EXPECT_EQ(d.en_pasant, 0);
  d.Mueve(Jugada(d, "a2a3"));
  EXPECT_EQ(d.en_pasant, 0);
  d.Mueve(Jugada(d, "h7h5"));
  EXPECT_EQ(d.en_pasant, Casilla("h6"));
}

TEST(Mueve, CambiaTurnoTouchesOnlySideAndKey) {
  CDiagrama d;
  d.LeeFen("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1");
  const u64 clave = d.GetHash();
  const CDiagrama antes = d;
  d.CambiaTurno();
  EXPECT_EQ(d.ColorJuegan, blanco);
  EXPECT_EQ(d.en_pasant, antes.en_pasant);
  // XOR of the two keys cancels whatever they share and leaves the two turn entries, one taken out
  // and the other put in.
  EXPECT_EQ(d.GetHash() ^ clave, Zobrist[kZobristTurno] ^ Zobrist[kZobristTurno + 1]);
  d.CambiaTurno();
  apoyo::ExpectMismoTablero(d, antes);
}

TEST(Mueve, GetHashComputesOnceAndCoversAllState) {
  CDiagrama d;
  d.LeeFen(fix::kKiwipete);
  EXPECT_EQ(d.hash, 0u);
  const u64 clave = d.GetHash();
  EXPECT_NE(d.hash, 0u);
  EXPECT_EQ(d.GetHash(), clave);
  // The keys are fixed at build time: the same values on every architecture.
  CDiagrama inicio;
  EXPECT_EQ(inicio.GetHash(), 0xa655ba8e67bd819bull);
  EXPECT_EQ(clave, 0x816bcda51544aed9ull);
  const u64 occ = d.ocupadas[blanco] | d.ocupadas[negro];
  // The stored hash is only part of the key; GetHash adds the en-passant entry, the occupancy and
  // the castling entry. Both offsets are 0 here because there is no en-passant square and no right
  // is lost.
  EXPECT_EQ(clave, d.hash ^ Zobrist[kZobristEnPasant] ^ occ ^ Zobrist[kZobristEnroque + 0]);

  // Castling rights and the en-passant square change the key.
  CDiagrama e;
  e.LeeFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kkq -");
  EXPECT_NE(e.GetHash(), clave);
  e.LeeFen("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1");
  const u64 conPaso = e.GetHash();
  e.LeeFen("4k3/8/8/8/3Pp3/8/8/4K3 b - - 0 1");
  EXPECT_NE(e.GetHash(), conPaso);

  // GetHash turns a castling state of -1 into 0, which means that no right is lost.
  e.enroque = -1;
  e.GetHash();
  EXPECT_EQ(e.enroque, 0);
}

// Atacada(sq, color) asks whether the opponent of color attacks sq. The expected answer comes from
// the other end: the attack set of each enemy piece is computed from its own square and tested for
// sq.
TEST(Mueve, AtacadaEqualsBruteForce) {
  const char* const fens[] = {fix::kStart, fix::kKiwipete, fix::kPos3, fix::kPos4, fix::kPos5, fix::kPos6,
                              kKiwipeteNegras, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"};
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    CDiagrama d;
    d.LeeFen(fen);
    const u64 occ = d.ocupadas[blanco] | d.ocupadas[negro];
    for (int color = 0; color < 2; ++color) {
      const int e = 1 - color;
      for (int sq = 0; sq < 64; ++sq) {
        bool esperado = false;
        for (int q = 0; q < 64 && !esperado; ++q) {
          if (d.ColorEn(q) != e) continue;
          u64 a = 0;
          switch (d.board(q)) {
            // Pawn attacks depend on direction: a white attacker uses table row 7, a black one the
            // row numbered peon.
            case peon: a = Ataques[e == blanco ? 7 : peon][q]; break;
            case caballo: a = Ataques[caballo][q]; break;
            case rey: a = Ataques[rey][q]; break;
            case alfil: a = AtaquesDiagonal(occ, q) | AtaquesAntidiagonal(occ, q); break;
            case torre: a = AtaquesFila(occ, q) | AtaquesColumna(occ, q); break;
            case dama:
              a = AtaquesDiagonal(occ, q) | AtaquesAntidiagonal(occ, q) | AtaquesFila(occ, q) |
                  AtaquesColumna(occ, q);
              break;
          }
          esperado = (a >> sq) & 1;
        }
        EXPECT_EQ(d.Atacada(sq, color), esperado) << "square " << sq << " colour " << color;
      }
    }
  }
}

TEST(Mueve, EnJaqueAndEsLegal) {
  CDiagrama d;
  // The bishop on e2 is all that stands between the rook on e7 and the king on e1.
  d.LeeFen("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  d.GetHash();
  EXPECT_FALSE(d.EnJaque());
  const CDiagrama antes = d;
  EXPECT_FALSE(d.EsLegal(Jugada(d, "e2d3")));  // pinned bishop leaves the file
  apoyo::ExpectMismoTablero(d, antes);
  EXPECT_TRUE(d.EsLegal(Jugada(d, "e1d1")));
  apoyo::ExpectMismoTablero(d, antes);

  d.LeeFen("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
  EXPECT_TRUE(d.EnJaque());
  d.LeeFen(fix::kStart);
  EXPECT_FALSE(d.EnJaque());
}

}  // namespace

#if QUORVIN_CHECKS
namespace {

TEST(MueveDeathTest, BrokenInvariantNamesTheCondition) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CDiagrama d;
  d.GetHash();
  CJugada vacia;  // no piece moves
  vacia.desglose.desde = 20;
  vacia.desglose.hasta = 28;
  // The statement runs in a child process, so d is unchanged here for the next check; the text is
  // a pattern matched against the child's error output.
  EXPECT_DEATH(d.Mueve(vacia), "Pieza != ninguna");
  CJugada reyComido = Jugada(d, "e2e4");
  reyComido.desglose.captura = rey;
  EXPECT_DEATH(d.Mueve(reyComido), "captura != rey");
  d.en_pasant = 64;
  EXPECT_DEATH(d.GetHash(), "en_pasant < 64");
}

}  // namespace
#endif
