// The bench: a fixed-depth search of a built-in list of positions. Its node total is the
// engine's signature, identical on every run, build type and architecture. Part of the core
// in every build (the engine runs it as `quorvin bench`), not only with the developer tools.
#pragma once
#include <cstdint>

class Engine;

enum {
  kBenchPositionCount = 40,  // positions in the list
  kBenchDepth = 10,          // default depth: 5 to 20 s for a Release build on one core
  kBenchHashMb = 16          // default table size; small enough for every target
};

// FEN texts of the built-in positions: openings, middlegames, endgames, tactical and quiet.
extern const char* const kBenchPositions[kBenchPositionCount];

struct BenchResult {
  uint64_t nodes;  // summed over every position
  int64_t ms;      // wall-clock time of the searches
  int hashMb;      // table size actually in use
};

// Searches every position in turn to searchDepth on engine, each from a freshly cleared table
// of hashMb megabytes, on the calling thread with no clock, helped by threads - 1 helper
// threads (the signature is that of one thread; with more the counts vary from run to run).
// Zeroes the engine's search statistics first, so that afterwards they describe the bench
// alone. nodesPerPosition, when not null, receives the node count of each position
// (kBenchPositionCount entries), summed over the threads. Leaves one search thread.
BenchResult Bench(Engine& engine, int searchDepth, int hashMb, uint64_t* nodesPerPosition,
                  int threads = 1);

// Reads the arguments [DEPTH] [HASH_MB] [THREADS] of a bench command into searchDepth, hashMb
// and threads (left at their defaults when absent). On a bad argument prints a one-line message
// that starts with `programName` on stderr and answers false.
bool ParseBenchArguments(int argc, char** argv, const char* programName, int& searchDepth,
                         int& hashMb, int& threads);
// Prints the three closing lines: "Total time (ms) : T", "Nodes searched  : N" and
// "Nodes/second    : S".
void PrintBenchSummary(const BenchResult& result);
// `quorvin bench [DEPTH] [HASH_MB] [THREADS]`: runs the bench on an engine of its own and prints
// its closing lines. Answers the exit status: 0, or 2 for a bad argument.
int BenchMain(int argc, char** argv);
