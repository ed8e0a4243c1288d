// The staged picker: hash move, capture stages, the quiet step, the selection rule and
// the quiescence list.
#include <gtest/gtest.h>

#include <algorithm>

#include "movegen_apoyo.h"

namespace {

// Packs a move word by hand: from in bits 0-5, to in 6-11, promotion from 12, the en passant flag
// at 15, captured type from 16, moving piece from 20. For "g1f3" from is 6 and to is 5 + 2 * 8 =
// 21. The gives-check flag at bit 19 and the weight from bit 23 stay 0. Four characters are read,
// so a promotion goes in corona, not as a fifth letter.
u32 Palabra(const char* t, int pieza, int captura = 0, int corona = 0, bool alpaso = false) {
  const int desde = (t[0] - 'a') + (t[1] - '1') * 8, hasta = (t[2] - 'a') + (t[3] - '1') * 8;
  return u32(desde) | u32(hasta) << 6 | u32(corona) << 12 | u32(alpaso) << 15 | u32(captura) << 16 |
         u32(pieza) << 20;
}

// Each text is copied into a string at once, because TextoJugada reuses its buffer from call to
// call.
std::vector<std::string> Textos(const std::vector<CJugada>& v) {
  std::vector<std::string> r;
  for (CJugada m : v) r.push_back(TextoJugada(m));
  return r;
}

}  // namespace

// The picker itself leaves out king steps onto attacked squares: the queen covers g7, g8 and h7,
// so already the first call answers 0.
TEST(Picker, NodeWithoutMovesKeepsAnsweringZero) {
  static CDiagrama d;
  mg::Pon(d, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");  // stalemate
  static CSort s;
  s.Inicia(d, CSort::kModoPrincipal);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Siguiente().ms, 0u);
}

TEST(Picker, EveryMoveOnceAndZeroAfterTheEnd) {
  static CDiagrama d;
  mg::Pon(d, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  static CSort s;
  s.Inicia(d, CSort::kModoPrincipal);
  int n = 0;
  while (s.Siguiente() != 0) ++n;
  EXPECT_EQ(s.Siguiente().ms, 0u);
  // Running out of moves leaves fase at the stage of the killers and quiet moves.
  EXPECT_EQ(s.fase, 3);
  // All of them: what the two generators produce together.
  static CSort g;
  mg::Prepara(g, d);
  // The returned end has to be stored in tope before GeneraQuietas, which appends from there and
  // moves tope on itself.
  g.tope = g.GeneraCapturas();
  g.GeneraQuietas();
  EXPECT_EQ(n, g.tope);
}

TEST(Picker, HashMoveHandedOutOnceFirstWith496) {
  // One quiet move, one castling and two captures, so the twin has to be found among the captures
  // as well as among the quiet moves.
  struct Caso {
    const char* fen;
    const char* jugada;
  } casos[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3"},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e5f7"},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e1g1"},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e2a6"},
  };
  static CDiagrama d;
  for (const Caso& c : casos) {
    mg::Pon(d, c.fen);
    // Baseline without a hash move, taken before the hint goes on the board. Equal sizes at the
    // end mean that the hash move replaced its generated twin instead of adding an entry.
    const std::vector<CJugada> sin = mg::Reparte(d);
    CJugada h = mg::Generada(d, c.jugada);
    ASSERT_NE(h.ms, 0u);
    h.ms |= 100u << 23;  // a weight stored with the move is ignored
    d.jugadaHash = h;
    const std::vector<CJugada> con = mg::Reparte(d);
    ASSERT_FALSE(con.empty());
    EXPECT_EQ(TextoJugada(con[0]), std::string(c.jugada));
    EXPECT_EQ(mg::Peso(con[0]), 496);
    // The low 23 bits, the move with its flags, come back unchanged; only the weight above them
    // goes from 100 to 496.
    EXPECT_EQ(con[0].ms & 0x7fffff, h.ms & 0x7fffff);
    const std::vector<std::string> t = Textos(con);
    EXPECT_EQ(std::count(t.begin(), t.end(), c.jugada), 1) << c.fen;
    EXPECT_EQ(con.size(), sin.size()) << c.fen;
  }
}

// A word is accepted only if it fits the board: a piece of the named type and of the side to move
// on the from square, a path that piece can travel, and a captured type equal to what stands on
// the target. A pawn reaching the last rank must name its promotion piece. Castling also needs the
// rook at home and the square the king crosses empty and not attacked.
TEST(Picker, ValidaHash) {
  struct Caso {
    const char* fen;
    u32 hash;
    bool aceptada;
  } casos[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Palabra("g1f3", caballo), true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Palabra("e2e4", peon), true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", Palabra("e7e5", peon), true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Palabra("e2e4", caballo), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Palabra("e3e4", peon), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Palabra("g1e2", caballo), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Palabra("g1e2", caballo, peon), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Palabra("g1f3", caballo, peon), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Palabra("e7e5", peon), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Palabra("f1c4", alfil), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, false},
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", Palabra("d5e6", peon, peon, 0, true), false},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", Palabra("e1g1", rey), true},
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", Palabra("e1g1", rey), false},        // no rook on h1
      {"4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", Palabra("e1g1", rey), false},     // f1 attacked
      {"4k3/8/8/8/8/8/8/4KB1R w K - 0 1", Palabra("e1g1", rey), false},      // f1 occupied
      {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", Palabra("e1c1", rey), false},      // d1 attacked
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", Palabra("e8c8", rey), true},
      {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", Palabra("a1a8", torre), false},    // blocked upwards
      {"R7/8/8/7k/P7/8/8/4K3 w - - 0 1", Palabra("a8a1", torre), false},     // blocked downwards
      {"R7/8/8/7k/8/8/8/4K3 w - - 0 1", Palabra("a8a1", torre), true},
      {"4k3/8/8/8/8/2P5/8/B3K3 w - - 0 1", Palabra("a1e5", alfil), false},
      {"7B/8/8/8/3P4/8/8/k3K3 w - - 0 1", Palabra("h8b2", alfil), false},
      {"7B/8/8/8/3P4/8/8/k3K3 w - - 0 1", Palabra("h8e5", alfil), true},
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", Palabra("d1e3", dama), false},      // not a queen line
      {"4k3/8/8/8/3p4/4P3/8/4K3 w - - 0 1", Palabra("e3d4", peon, peon), true},
      {"4k3/8/8/8/3p4/4P3/8/4K3 w - - 0 1", Palabra("e3d4", peon), false},   // captured type
      {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", Palabra("e3d4", peon), false},     // nothing to take
      {"4k3/8/8/8/4p3/4P3/8/4K3 w - - 0 1", Palabra("e3e4", peon), false},   // push blocked
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", Palabra("a7a8", peon, 0, dama), true},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", Palabra("a7a8", peon), false},      // no promotion piece
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", Palabra("e1e2", rey), true},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", Palabra("e1e3", rey), false},
  };
  static CDiagrama d;
  static CSort s;
  for (const Caso& c : casos) {
    mg::Pon(d, c.fen);
    // The test does not call CalculaAtaques as mg::Prepara does, so ValidaHash has to settle the
    // attacked-square cases from the state Inicia leaves.
    s.Inicia(d, CSort::kModoPrincipal);
    // Cases that differ only in piece or captured type print the same move text here, and the word
    // 0 prints as a1a1.
    EXPECT_EQ(s.ValidaHash(c.hash), c.aceptada) << c.fen << " " << TextoJugada(c.hash);
  }
}

// A refused hash move is skipped: the picker goes on with its captures as if there were none.
TEST(Picker, RefusedHashMoveIsSkipped) {
  // None of these words has a generated twin, so nothing is removed and both lists must be
  // identical. In the first, the rook on f2 attacks f1, which the king would cross; in the others
  // a pawn blocks the a-file.
  struct Caso {
    const char* fen;
    u32 hash;
  } casos[] = {
      {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", Palabra("e1g1", rey)},
      {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", Palabra("a1a8", torre)},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", Palabra("a1a8", torre)},
  };
  static CDiagrama d;
  for (const Caso& c : casos) {
    mg::Pon(d, c.fen);
    const std::vector<CJugada> sin = mg::Reparte(d);
    d.jugadaHash = c.hash;
    const std::vector<CJugada> con = mg::Reparte(d);
    ASSERT_EQ(con.size(), sin.size()) << c.fen;
    // Whole words are compared, so order, flags and weights must match too.
    for (size_t i = 0; i < con.size(); ++i) EXPECT_EQ(con[i].ms, sin[i].ms) << c.fen << " entry " << i;
  }
}

// Its generated twin (same bits 0-15) is still removed.
TEST(Picker, RefusedHashMoveStillRemovesItsTwin) {
  static CDiagrama d;
  mg::Pon(d, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  d.jugadaHash = Palabra("e2e4", peon, peon);  // wrong captured type: refused
  const std::vector<std::string> t = Textos(mg::Reparte(d));
  // The false captured type lies above bit 15, outside the twin comparison, so the 20 opening
  // moves shrink to 19.
  EXPECT_EQ(t.size(), 19u);
  EXPECT_EQ(std::count(t.begin(), t.end(), "e2e4"), 0);
}

// Winning captures and promotions come out of the capture stages before any quiet move
// is generated; a promotion that is also a killer waits for the last stage with 240.
TEST(Picker, CaptureStagesThenKillersAndQuietMoves) {
  static CDiagrama d;
  mg::Pon(d, "4k3/P7/8/8/8/2p5/8/1N2K3 w - - 0 1");
  d.killer[0] = mg::Generada(d, "a7a8q");
  static CSort s;
  s.Inicia(d, CSort::kModoPrincipal);
  // fase is the value read after the move has been handed out.
  const struct {
    const char* jugada;
    int peso, fase;
  } esperadas[] = {{"a7a8r", 324, 2}, {"a7a8b", 323, 2}, {"a7a8n", 322, 2}, {"b1c3", 321, 2}, {"a7a8q", 240, 3}};
  for (const auto& e : esperadas) {
    const CJugada m = s.Siguiente();
    EXPECT_EQ(std::string(TextoJugada(m)), e.jugada);
    EXPECT_EQ(mg::Peso(m), e.peso) << e.jugada;
    EXPECT_EQ(s.fase, e.fase) << e.jugada;
    if (e.fase == 2) {
      // Four promotions and b1c3 make the 5 entries; a larger tope would mean that quiet moves had
      // been appended.
      EXPECT_EQ(s.tope, 5) << "quiet moves generated before the captures ran out";
    }
  }
  for (CJugada m = s.Siguiente(); m != 0; m = s.Siguiente()) EXPECT_EQ(mg::Peso(m), 64) << TextoJugada(m);
}

// The selection scan covers the first five hand-outs only: the sixth capture in list order
// ends the capture stages with its low weight although a winning capture stands behind it.
TEST(Picker, SixthCaptureEndsTheCaptureStages) {
  static CDiagrama d;
  mg::Pon(d, "k7/6p1/7p/1p1p1p2/P1P1P3/8/8/1R2K2Q w - - 0 1");
  static CSort s;
  s.Inicia(d, CSort::kModoPrincipal);
  // Five pawn captures of 321 use up the scanned hand-outs. Next goes whatever stands first in the
  // rest: h1h6, only 17 because the g7 pawn defends h6, and this moves fase to 3. b1b5 follows,
  // still carrying its 321.
  const struct {
    const char* jugada;
    int peso, fase;
  } esperadas[] = {{"a4b5", 321, 2}, {"c4b5", 321, 2}, {"c4d5", 321, 2}, {"e4d5", 321, 2},
                   {"e4f5", 321, 2}, {"h1h6", 17, 3},  {"b1b5", 321, 3}};
  for (const auto& e : esperadas) {
    const CJugada m = s.Siguiente();
    EXPECT_EQ(std::string(TextoJugada(m)), e.jugada);
    EXPECT_EQ(mg::Peso(m), e.peso) << e.jugada;
    EXPECT_EQ(s.fase, e.fase) << e.jugada;
  }
}

TEST(Picker, SelectionTakesTheHeaviestOfTheFirstFiveOnly) {
  static CSort s;
  const int pesos[] = {10, 30, 20, 30, 5, 1, 50, 2};
  const int n = int(sizeof pesos / sizeof pesos[0]);
  // The squares only serve to make every word distinct and nonzero, since 0 marks the end of the
  // list.
  for (int i = 0; i < n; ++i) s.jugadas[i] = u32(i + 1) | u32(i + 9) << 6 | u32(pesos[i]) << 23;
  s.actual = 0;
  s.tope = n;
  // Selecciona swaps the heaviest entry to the front. Bringing 50 forward sends 10 to its old
  // slot, and bringing 10 forward as the fifth pick sends 5 there. The rest then stands as 1, 5, 2
  // and goes out unsorted.
  const int esperados[] = {50, 30, 30, 20, 10, 1, 5, 2};
  for (int e : esperados) EXPECT_EQ(mg::Peso(s.Selecciona()), e);
  EXPECT_EQ(s.Selecciona().ms, 0u);
  EXPECT_EQ(s.jugadas[n].ms, 0u);
}

// Mode 1: every capture and promotion, weighted for the quiescence search at set-up, hints
// ignored.
TEST(Picker, QuiescenceListIsCompleteAfterInicia) {
  static CDiagrama d;
  mg::Pon(d, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  const std::vector<std::string> capturas = mg::Capturas(d);
  // A capture that mode 0 would hand out first with 496; here it must keep its quiescence weight
  // and its place in the count.
  d.jugadaHash = mg::Generada(d, "e5f7");
  static CSort s;
  s.Inicia(d, CSort::kModoQuiescencia);
  EXPECT_EQ(s.tope, int(capturas.size()));
  EXPECT_EQ(s.jugadas[s.tope].ms, 0u);
  std::vector<std::string> dadas;
  // 511 is the largest value the 9-bit weight can hold, so the first pick always passes.
  int anterior = 511;
  for (CJugada m = s.Selecciona(); m != 0; m = s.Selecciona()) {
    // Falling weights are promised only while the scan runs; from the sixth pick on, list order
    // decides.
    if (dadas.size() < 5) {
      EXPECT_LE(mg::Peso(m), anterior);
    }
    EXPECT_NE(mg::Peso(m), 496);
    anterior = mg::Peso(m);
    dadas.push_back(TextoJugada(m));
  }
  std::vector<std::string> a = dadas, b = capturas;
  // Selection changes the order of the generated list, so both are sorted to compare content,
  // repeats included.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
}
