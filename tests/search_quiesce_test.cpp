// Quiescence search: stand pat, the path limit, illegal captures, winning captures, stop.
#include <gtest/gtest.h>

#include <string>

#include "search_apoyo.h"

namespace {

using busqueda::PonBusqueda;

CDiagrama& B() { return gPartida.DiagramaBusqueda; }

struct Foto {
  std::string fen;
  u64 key;
};
Foto Toma() { return {B().EscribeFen(), B().GetHash()}; }
void ExpectIgual(const Foto& a, const Foto& b) {
  EXPECT_EQ(a.fen, b.fen);
  EXPECT_EQ(a.key, b.key);
}

// Stockfish: White wins the queen with e4xd5 (score about 0 after it); a pinned knight
// cannot take the queen on d4 (White is lost).
const char* const kPeonTomaDama = "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1";
const char* const kCaballoClavado = "4r1k1/8/8/8/3q4/8/4N3/4K3 w - - 0 1";

TEST(SearchQuiesce, StandPatAtOrAboveBetaReturnsTheEvaluation) {
  PonBusqueda(kPeonTomaDama);
  const Foto antes = Toma();
  const int e = B().Evalua(-29000, -28000);
  EXPECT_EQ(gPartida.Quiesce(-29000, -28000), e);
  EXPECT_EQ(gPartida.pathLen, 0);
  EXPECT_EQ(gPartida.selDepth, 0);  // nothing pushed
  ExpectIgual(antes, Toma());
}

TEST(SearchQuiesce, WinningCaptureIsSearchedAndTheBoardRestored) {
  PonBusqueda(kPeonTomaDama);
  const Foto antes = Toma();
  const int e = B().Evalua(-29000, 29000);
  const int q = gPartida.Quiesce(-29000, 29000);
  EXPECT_GT(q, e + 500);  // the queen is won
  EXPECT_EQ(gPartida.pathLen, 0);
  EXPECT_GE(gPartida.selDepth, 2);
  ExpectIgual(antes, Toma());
}

TEST(SearchQuiesce, CaptureLeavingTheKingAttackedIsSkipped) {
  PonBusqueda(kCaballoClavado);
  const Foto antes = Toma();
  const int e = B().Evalua(-29000, 29000);
  EXPECT_EQ(gPartida.Quiesce(-29000, 29000), e);
  ExpectIgual(antes, Toma());
}

TEST(SearchQuiesce, PathLimitAndStopReturnTheEvaluationWithoutANode) {
  for (int caso = 0; caso < 2; caso++) {
    PonBusqueda(kPeonTomaDama);
    if (caso == 0)
      gPartida.pathLen = 64;
    else
      gPartida.stop.store(1);
    const int e = B().Evalua(-29000, 29000);
    EXPECT_EQ(gPartida.Quiesce(-29000, 29000), e) << caso;
    EXPECT_EQ(gPartida.nodes, 0u) << caso;
  }
  gPartida.stop.store(0);
  gPartida.pathLen = 0;
}

TEST(SearchQuiesce, LowerBoundAboveEverythingIsKept) {
  PonBusqueda(kCaballoClavado);
  EXPECT_EQ(gPartida.Quiesce(5000, 6000), 5000);  // fail-soft only upwards
}

}  // namespace
