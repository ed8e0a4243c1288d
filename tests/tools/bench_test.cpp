// The bench: its positions and the reproducibility of its node count.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "board/diagrama.h"
#include "search/partida.h"
#include "tools/bench.h"

namespace {

TEST(Bench, EveryPositionIsPlayableAndDistinct) {
  std::set<std::string> vistas;
  CDiagrama d;
  for (int i = 0; i < kNumBench; i++) {
    const char* fen = PosicionesBench[i];
    ASSERT_NE(fen, nullptr) << i;
    d.ColorJuegan = blanco;
    d.LeeFen(fen);
    EXPECT_EQ(d.MotivoNoJugable(), nullptr) << fen;
    d.GeneraLegales();
    EXPECT_GT(d.nJugadas, 0) << fen;
    // The set keeps each FEN as the board writes it back, so two entries that load as the same
    // position collapse into one and the size drops below kNumBench.
    vistas.insert(d.EscribeFen());
  }
  EXPECT_EQ(vistas.size(), size_t(kNumBench));
}

class BenchBusca : public ::testing::Test {
 protected:
  // gPartida is shared by the whole process and the benches ask for 4 MB, so its table goes back
  // to the default size for later tests.
  void TearDown() override { gPartida.hashTable.Resize(HASH_DEFAULT_MB); }
};

TEST_F(BenchBusca, SameCountWhateverTheTableHeldBefore) {
  uint64_t primera[kNumBench], segunda[kNumBench];
  ResultadoBench a = Bench(3, 4, primera);
  EXPECT_GT(a.nodos, 0u);
  EXPECT_EQ(a.megas, 4);
  // Leave other entries in the table, then bench again.
  gPartida.DiagramaPartida.ColorJuegan = blanco;
  gPartida.DiagramaPartida.LeeFen(PosicionesBench[10]);
  gPartida.DiagramaPartida.GeneraLegales();
  // One ply deeper than the bench, on one of its own positions: entries left here could change
  // that position's count if they survived into the second run.
  gPartida.BuscaFija(4);
  ResultadoBench b = Bench(3, 4, segunda);
  EXPECT_EQ(a.nodos, b.nodos);
  uint64_t suma = 0;
  for (int i = 0; i < kNumBench; i++) {
    EXPECT_EQ(primera[i], segunda[i]) << PosicionesBench[i];
    EXPECT_GT(primera[i], 0u) << PosicionesBench[i];
    suma += primera[i];
  }
  EXPECT_EQ(suma, a.nodos);
}

TEST_F(BenchBusca, StatisticsDescribeTheBenchAlone) {
  // Depth 7 is beyond a depth-3 bench, so these values can vanish only by a reset.
  EstadNodos[7] = 12345;
  EstadIteraciones[7] = 3;
  ResultadoBench r = Bench(3, 4, nullptr);
  for (int d = 1; d <= 3; d++) EXPECT_EQ(EstadIteraciones[d], kNumBench) << d;
  EXPECT_EQ(EstadIteraciones[4], 0);
  EXPECT_EQ(EstadNodos[7], 0u);
  // Each search ends with its depth-3 iteration, so that depth holds every node.
  EXPECT_EQ(EstadNodos[3], r.nodos);
  EXPECT_LT(EstadNodos[2], EstadNodos[3]);
}

}  // namespace
