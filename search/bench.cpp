#include "search/bench.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "search/clock.h"
#include "search/engine.h"
#include "search/thread_pool.h"

// Changing, adding or dropping an entry changes the node total, and the order fixes the indexes of
// nodesPerPosition. The list must fill the array: a shorter one would still compile and leave null
// pointers at the end for SetUp.
const char* const kBenchPositions[kBenchPositionCount] = {
    // Openings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP3PPP/R1BQKB1R w KQ - 1 6",
    "rnbqkbnr/ppp2ppp/4p3/3pP3/3P4/8/PPP2PPP/RNBQKBNR b KQkq - 0 3",
    "rnbqkbnr/pp2pppp/2p5/3p4/3PP3/8/PPP2PPP/RNBQKBNR w KQkq d6 0 3",
    "rnbqkb1r/pppp1ppp/5n2/4p3/2P5/2N5/PP1PPPPP/R1BQKBNR w KQkq - 2 3",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R b KQkq - 0 5",
    // Middlegames
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/pp1bbppp/2nppn2/8/3NP3/2N1B3/PPPQBPPP/R4RK1 w - - 4 10",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2NB4/PPPQ2PP/2KR3R w - - 0 13",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1PN1PNP1/PBQ2PBP/3R1RK1 w - - 0 12",
    "2kr3r/ppp2ppp/2n5/2b1p3/4P1b1/2NP1N2/PPP2PPP/R1B2RK1 w - - 0 10",
    "r1bqr1k1/pp3pbp/2np1np1/2p1p3/2P1P3/2NP1NP1/PP3PBP/R1BQR1K1 w - - 2 10",
    "3r1rk1/p4ppp/1qp1pn2/8/2PP4/1Q3N2/P4PPP/3RR1K1 b - - 0 18",
    "r4rk1/pp3ppp/2n1bq2/3p4/3P4/2PB1N2/P4PPP/R2Q1RK1 w - - 0 14",
    // Endgames
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
    "3k4/R7/8/3KP3/8/8/r7/8 b - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/8/8/8/4k3/8/8/R3K3 w - - 0 1",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
    "8/8/8/8/3k4/8/2r5/K6Q w - - 0 1",
    "8/5pk1/6p1/7p/r6P/6P1/5PK1/R7 w - - 0 1",
    "8/5k2/3b2p1/1p3p2/1P3P2/3B2P1/5K2/8 w - - 0 1",
    "8/1p6/8/8/8/8/6P1/k6K w - - 0 1",
    "6k1/5p2/6p1/8/7P/6P1/3n1PK1/8 b - - 0 40",
    // Tactical: mates, sacrifices and promotions
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10",
    "2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - - 0 1",
    "8/5P1k/8/8/8/8/8/K7 w - - 0 1",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 7",
    "3r2k1/pp3pp1/4b2p/2q5/2P5/1P3N2/P4PPP/3QR1K1 b - - 0 25",
};

BenchResult Bench(Engine& engine, int searchDepth, int hashMb, uint64_t* nodesPerPosition,
                  int threads) {
  BenchResult result = {0, 0, engine.SetHash(hashMb)};
  engine.SetThreads(threads);
  engine.stats.Clear();
  result.ms = 0;
  for (int i = 0; i < kBenchPositionCount; i++) {
    // Set up as the position command does, with a fresh key list: no position sees another's.
    engine.game.SetUp(kBenchPositions[i]);
    engine.table.Clear();
    // Only the search is timed: clearing the table is set-up, not search speed.
    const int64_t start = ClockMs();
    const uint64_t nodes = engine.SearchFixedDepth(searchDepth).nodes;
    result.ms += ClockMs() - start;
    result.nodes += nodes;
    if (nodesPerPosition) nodesPerPosition[i] = nodes;
  }
  engine.SetThreads(1);
  return result;
}

namespace {

enum { kMaxDepthArgument = 64 };

// A whole decimal argument within [minValue, maxValue]; false for anything else.
bool ParseIntInRange(const char* text, int minValue, int maxValue, int& value) {
  char* end = nullptr;
  const long number = strtol(text, &end, 10);
  if (end == text || *end != 0 || number < minValue || number > maxValue) return false;
  value = int(number);
  return true;
}

}  // namespace

// argv[0] is DEPTH here, not the program name. An argument that is absent leaves its output
// untouched, so the caller must set the defaults first. Arguments are stored as they pass: "12
// abc" sets searchDepth to 12 and then returns false, so the outputs shouldn't be used after a
// failure.
bool ParseBenchArguments(int argc, char** argv, const char* programName, int& searchDepth,
                         int& hashMb, int& threads) {
  if (argc > 3) {
    fprintf(stderr, "%s: too many arguments (usage: bench [DEPTH] [HASH_MB] [THREADS])\n",
            programName);
    return false;
  }
  if (argc >= 1 && !ParseIntInRange(argv[0], 1, kMaxDepthArgument, searchDepth)) {
    fprintf(stderr, "%s: DEPTH must be a whole number from 1 to %d, not '%s'\n", programName,
            kMaxDepthArgument, argv[0]);
    return false;
  }
  if (argc >= 2 && !ParseIntInRange(argv[1], kMinHashMb, kMaxHashMb, hashMb)) {
    fprintf(stderr, "%s: HASH_MB must be a whole number from %d to %d, not '%s'\n", programName,
            kMinHashMb, kMaxHashMb, argv[1]);
    return false;
  }
  if (argc >= 3 && !ParseIntInRange(argv[2], 1, kMaxThreads, threads)) {
    fprintf(stderr, "%s: THREADS must be a whole number from 1 to %d, not '%s'\n", programName,
            int(kMaxThreads), argv[2]);
    return false;
  }
  return true;
}

void PrintBenchSummary(const BenchResult& result) {
  const int64_t ms = result.ms > 0 ? result.ms : 1;
  printf("Total time (ms) : %" PRId64 "\n", result.ms);
  printf("Nodes searched  : %" PRIu64 "\n", result.nodes);
  printf("Nodes/second    : %" PRIu64 "\n", result.nodes * 1000 / uint64_t(ms));
  fflush(stdout);
}

int BenchMain(int argc, char** argv) {
  int searchDepth = kBenchDepth, hashMb = kBenchHashMb, threads = 1;
  if (!ParseBenchArguments(argc, argv, "quorvin bench", searchDepth, hashMb, threads)) return 2;
  Engine engine;
  const BenchResult result = Bench(engine, searchDepth, hashMb, nullptr, threads);
  if (result.hashMb != hashMb)
    fprintf(stderr,
            "quorvin bench: only %d MB could be allocated for the table, not %d; "
            "the node count is not comparable\n",
            result.hashMb, hashMb);
  PrintBenchSummary(result);
  return 0;
}
