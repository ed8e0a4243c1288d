// Branching factors printed from the per-depth search statistics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "search/partida.h"
#include "tools/estadisticas.h"

namespace {

// Keeps the statistics of the rest of the test binary out of these tests.
class Estadisticas : public ::testing::Test {
 protected:
  // The counters are global arrays, so they are saved before being cleared; each test then starts
  // from zeros.
  void SetUp() override {
    memcpy(nodos_, EstadNodos, sizeof nodos_);
    memcpy(iter_, EstadIteraciones, sizeof iter_);
    BorraEstadisticas();
  }
  // Runs after a failed assertion too, so the saved counters come back either way.
  void TearDown() override {
    memcpy(EstadNodos, nodos_, sizeof nodos_);
    memcpy(EstadIteraciones, iter_, sizeof iter_);
  }
  static std::string Salida() {
    ::testing::internal::CaptureStdout();
    // The factors go to standard output, hence the capture around the call.
    MuestraEstadisticas();
    return ::testing::internal::GetCapturedStdout();
  }
  uint64_t nodos_[MAXESTAD];
  int32_t iter_[MAXESTAD];
};

TEST_F(Estadisticas, DepthsOneToFivePrintFourFactors) {
  // Depth 3 ran twice: its average is 150, so BF[2] = 150 / 50 and BF[3] = 600 / 150.
  const uint64_t nodos[6] = {0, 20, 50, 300, 600, 1500};
  // Five searched depths give four ratios, since a factor needs the next depth as well: BF[1] = 50
  // / 20 and BF[4] = 1500 / 600.
  const int32_t veces[6] = {0, 1, 1, 2, 1, 1};
  for (int i = 0; i < 6; i++) {
    EstadNodos[i] = nodos[i];
    EstadIteraciones[i] = veces[i];
  }
  EXPECT_EQ(Salida(),
            "BF[1] = 2.500000\n"
            "BF[2] = 3.000000\n"
            "BF[3] = 4.000000\n"
            "BF[4] = 2.500000\n");
}

TEST_F(Estadisticas, GapsAndTheLastDepthPairs) {
  EstadNodos[2] = 10;
  EstadIteraciones[2] = 1;
  EstadNodos[4] = 10;  // depth 3 empty: neither BF[2] nor BF[3]
  EstadIteraciones[4] = 1;
  EstadNodos[5] = 35;
  EstadIteraciones[5] = 1;
  // The last two slots form the highest possible pair, printed as BF[58] = 3 / 1. Slot 59 has no
  // successor, so there is no BF[59].
  EstadNodos[MAXESTAD - 2] = 1;
  EstadIteraciones[MAXESTAD - 2] = 1;
  EstadNodos[MAXESTAD - 1] = 3;
  EstadIteraciones[MAXESTAD - 1] = 1;
  EXPECT_EQ(Salida(), "BF[4] = 3.500000\nBF[58] = 3.000000\n");
}

TEST_F(Estadisticas, NothingSearchedPrintsNothing) { EXPECT_EQ(Salida(), ""); }

TEST_F(Estadisticas, BorraZeroesBothArrays) {
  for (int i = 0; i < MAXESTAD; i++) {
    // Every slot gets a nonzero value, so one that was skipped by the clearing would show.
    EstadNodos[i] = uint64_t(i) + 1;
    EstadIteraciones[i] = i + 1;
  }
  BorraEstadisticas();
  for (int i = 0; i < MAXESTAD; i++) {
    EXPECT_EQ(EstadNodos[i], 0u) << i;
    EXPECT_EQ(EstadIteraciones[i], 0) << i;
  }
  EXPECT_EQ(Salida(), "");
}

}  // namespace
