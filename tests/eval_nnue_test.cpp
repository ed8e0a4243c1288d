// The learned evaluation's inference: incremental accumulators equal a full refresh along
// random games, a colour-flipped position scores the same, the output is the integer formula
// whatever SIMD path computes it, and the loader takes only whole, good net files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/position.h"
#include "board/random.h"
#include "eval/nnue.h"
#include "eval/nnue_network.h"
#include "eval_helpers.h"

namespace {

int Between(SplitMix64& random, int low, int high) {
  return low + int(random.Next() % uint64_t(high - low + 1));
}

// A net of random weights anywhere within the bounds the loader accepts.
Network RandomNetwork(int hidden, uint64_t seed, int featureSpread = 120) {
  Network net;
  net.hidden = hidden;
  SplitMix64 random(seed);
  for (int i = 0; i < kNnueInputs * hidden; ++i)
    net.featureWeights.push_back(int16_t(Between(random, -featureSpread, featureSpread)));
  for (int i = 0; i < hidden; ++i) net.featureBiases.push_back(int16_t(Between(random, -50, 300)));
  for (int i = 0; i < 2 * hidden; ++i)
    net.outputWeights.push_back(
        int16_t(Between(random, -kOutputWeightLimitQuantized, kOutputWeightLimitQuantized)));
  net.outputBias = Between(random, -100000, 100000);
  return net;
}

TEST(Nnue, IncrementalUpdatesEqualARefreshAlongRandomGames) {
  const Network net = RandomNetwork(64, 3);
  struct Walk {
    const char* fen;
    bool chess960;
  };
  const Walk walks[] = {
      {kStartFen, false},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", false},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", true},
      {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", false},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", false},
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", true},
      {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", true},
      {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1", true},
  };
  int castlings = 0, promotions = 0, enPassants = 0;
  SplitMix64 random(17);
  for (const Walk& w : walks)
    for (int game = 0; game < 12; ++game) {
      Position p;
      p.chess960 = w.chess960;
      ASSERT_TRUE(p.SetFen(w.fen)) << w.fen;
      AccumulatorPair incremental;
      RefreshAccumulators(net, p, incremental);
      std::vector<UndoRecord> line;
      for (int ply = 0; ply < 80; ++ply) {
        p.GenerateLegal();
        if (p.moveCount == 0) break;
        const Move m = p.moves[random.Next() % uint64_t(p.moveCount)];
        const UndoRecord undo = p.DoMove(m);
        castlings += m.fields.piece == kKing && undo.addedCount == 2;
        promotions += m.fields.promotion != 0;
        enPassants += m.fields.enPassant && m.fields.captured;
        line.push_back(undo);
        UpdateAccumulators(net, incremental, undo, incremental);
        ASSERT_TRUE(AccumulatorsMatch(net, p, incremental)) << w.fen << " after " << ply + 1;
      }
      // Taking the moves back: the changes reversed bring each accumulator back.
      while (!line.empty()) {
        const UndoRecord undo = line.back();
        p.UndoMove(undo);
        UndoRecord back = undo;
        back.removedCount = undo.addedCount;
        back.addedCount = undo.removedCount;
        std::copy(undo.added, undo.added + kMaxChanges, back.removed);
        std::copy(undo.removed, undo.removed + kMaxChanges, back.added);
        UpdateAccumulators(net, incremental, back, incremental);
        ASSERT_TRUE(AccumulatorsMatch(net, p, incremental)) << w.fen;
        line.pop_back();
      }
    }
  // The walks went through every kind of move that changes more than one square.
  EXPECT_GT(castlings, 10);
  EXPECT_GT(promotions, 10);
  EXPECT_GT(enPassants, 0);
}

TEST(Nnue, AColourFlippedPositionScoresTheSame) {
  const Network net = RandomNetwork(128, 5);
  const char* const fens[] = {
      kStartFen,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
      "4k3/8/8/8/8/8/8/4K2Q b - - 0 1",
  };
  for (const char* fen : fens) {
    Position p, flipped;
    evaltest::Read(p, fen);
    evaltest::Read(flipped, evaltest::MirroredFen(fen));
    EXPECT_EQ(EvaluateNetwork(net, p), EvaluateNetwork(net, flipped)) << fen;
  }
}

TEST(Nnue, OutputIsTheIntegerFormulaOnAnyPath) {
  // Accumulator values over the whole proved range, clipped or not, for the SIMD paths and
  // the scalar one alike: the result is the exact integer formula.
  for (int hidden : {16, 32, 256, 512}) {
    const Network net = RandomNetwork(hidden, uint64_t(hidden));
    SplitMix64 random(uint64_t(hidden) * 7);
    for (int trial = 0; trial < 20; ++trial) {
      Accumulator ours, theirs;
      for (int h = 0; h < hidden; ++h) {
        const bool wide = trial % 2 == 0;
        ours.values[h] = int16_t(wide ? Between(random, -30362, 30362) : Between(random, -40, 300));
        theirs.values[h] =
            int16_t(wide ? Between(random, -30362, 30362) : Between(random, -40, 300));
      }
      if (trial == 1)  // every activation at its top and every weight at its bound
        for (int h = 0; h < hidden; ++h) ours.values[h] = theirs.values[h] = 30000;
      int64_t sum = net.outputBias;
      for (int h = 0; h < hidden; ++h) {
        sum += int64_t(std::clamp<int>(ours.values[h], 0, 255)) * net.outputWeights[h];
        sum += int64_t(std::clamp<int>(theirs.values[h], 0, 255)) * net.outputWeights[hidden + h];
      }
      const int64_t expected = std::clamp<int64_t>(sum * 400 / (255 * 1024), -20000, 20000);
      EXPECT_EQ(EvaluateNetwork(net, ours, theirs), expected) << hidden << " " << trial;
    }
  }
}

TEST(Nnue, AFixedNetScoresAFixedGameAlikeOnEveryArchitecture) {
  // The sum of the scores along a seeded random game under a seeded random net: a figure that
  // the armhf and i686 builds (scripts/cross_test.sh) must reproduce bit for bit.
  const Network net = RandomNetwork(256, 11, kFeatureWeightLimitQuantized / 4);
  Position p;
  p.SetFen(kStartFen);
  SplitMix64 random(23);
  uint64_t sum = 0;  // wraps, as unsigned arithmetic does alike everywhere
  for (int ply = 0; ply < 200; ++ply) {
    p.GenerateLegal();
    if (p.moveCount == 0) break;
    sum = sum * 31 + uint64_t(int64_t(EvaluateNetwork(net, p)));
    p.DoMove(p.moves[random.Next() % uint64_t(p.moveCount)]);
  }
  EXPECT_EQ(sum, 3193544231230898984u);
}

TEST(Nnue, TheBuiltInNetLoadsAndScoresTheStartPositionNearlyLevel) {
  const Network& net = DefaultNetwork();
  ASSERT_GT(net.hidden, 0);
  Position p;
  p.SetFen(kStartFen);
  EXPECT_LT(std::abs(EvaluateNetwork(net, p)), 100);
}

// The image of a good net, changed by edit, and the start of the message the loader answers.
struct BadImage {
  const char* what;
  std::vector<uint8_t> (*edit)(std::vector<uint8_t>);
  const char* message;
};

void Put32(std::vector<uint8_t>& image, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) image[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST(NnueLoader, RejectsEveryDamagedFileAndKeepsTheNetItHad) {
  const BadImage cases[] = {
      {"empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>(); }, "truncated"},
      {"header cut",
       [](std::vector<uint8_t> i) {
         i.resize(30);
         return i;
       },
       "truncated"},
      {"weights cut",
       [](std::vector<uint8_t> i) {
         i.resize(i.size() - 1);
         return i;
       },
       "truncated"},
      {"half the weights",
       [](std::vector<uint8_t> i) {
         i.resize(i.size() / 2);
         return i;
       },
       "truncated"},
      {"bytes after",
       [](std::vector<uint8_t> i) {
         i.push_back(0);
         return i;
       },
       "corrupt"},
      {"magic",
       [](std::vector<uint8_t> i) {
         i[0] = 'X';
         return i;
       },
       "not a Quorvin net file"},
      {"inputs",
       [](std::vector<uint8_t> i) {
         Put32(i, 8, 769);
         return i;
       },
       "other architecture"},
      {"hidden not a step",
       [](std::vector<uint8_t> i) {
         Put32(i, 12, 40);
         return i;
       },
       "other architecture"},
      {"hidden too wide",
       [](std::vector<uint8_t> i) {
         Put32(i, 12, 1024);
         return i;
       },
       "other architecture"},
      {"hidden other",
       [](std::vector<uint8_t> i) {
         Put32(i, 12, 48);
         return i;
       },
       "corrupt"},
      {"activation",
       [](std::vector<uint8_t> i) {
         Put32(i, 16, 2);
         return i;
       },
       "other architecture"},
      {"scale",
       [](std::vector<uint8_t> i) {
         Put32(i, 24, 64);
         return i;
       },
       "other architecture"},
      {"size field",
       [](std::vector<uint8_t> i) {
         Put32(i, 32, 12);
         return i;
       },
       "corrupt"},
      {"a weight bit",
       [](std::vector<uint8_t> i) {
         i[i.size() / 2] ^= 4;
         return i;
       },
       "corrupt (content hash"},
      {"hash",
       [](std::vector<uint8_t> i) {
         i[44] ^= 1;
         return i;
       },
       "corrupt (content hash"},
  };
  const Network good = RandomNetwork(32, 9);
  const std::vector<uint8_t> image = good.Serialize();
  for (const BadImage& c : cases) {
    Network net = RandomNetwork(16, 1);
    const Network before = net;
    const std::vector<uint8_t> bad = c.edit(image);
    std::string error;
    EXPECT_FALSE(net.Load(bad.data(), bad.size(), error)) << c.what;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
    EXPECT_EQ(net.hidden, 16) << c.what;
    EXPECT_EQ(net.featureWeights, before.featureWeights) << c.what;
  }
  Network net;
  std::string error;
  ASSERT_TRUE(net.Load(image.data(), image.size(), error)) << error;
  EXPECT_EQ(net.featureWeights, good.featureWeights);
  EXPECT_EQ(net.outputWeights, good.outputWeights);
  EXPECT_EQ(net.outputBias, good.outputBias);
  EXPECT_FALSE(net.LoadFile("/nonexistent/net.nnue", error));
  EXPECT_EQ(error, "/nonexistent/net.nnue: missing (cannot open)");
}

TEST(NnueLoader, RejectsWeightsBeyondTheOverflowBounds) {
  // A file whose hash is right but whose weights break the bound on the sums.
  for (int part = 0; part < 3; ++part) {
    Network net = RandomNetwork(16, 2);
    if (part == 0) net.featureWeights[5] = kFeatureWeightLimitQuantized + 1;
    if (part == 1) net.outputWeights[3] = -kOutputWeightLimitQuantized - 1;
    if (part == 2) net.outputBias = kOutputBiasLimitQuantized + 1;
    const std::vector<uint8_t> image = net.Serialize();
    Network loaded;
    std::string error;
    EXPECT_FALSE(loaded.Load(image.data(), image.size(), error)) << part;
    EXPECT_EQ(error.rfind("corrupt (a weight beyond", 0), 0u) << error;
  }
}

}  // namespace
