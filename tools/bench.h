// The bench: a fixed-depth search of a built-in list of positions. Its node total is the
// engine's signature, identical on every run, build type and architecture. Part of the core
// in every build (the engine runs it as `quorvin bench`), not only with the developer tools.
#pragma once
#include <cstdint>

enum {
  kNumBench = 40,         // positions in the list
  kBenchProfundidad = 10, // default depth: 5 to 20 s for a Release build on one core
  kBenchMegas = 16        // default table size; small enough for every target
};

// FEN texts of the built-in positions: openings, middlegames, endgames, tactical and quiet.
extern const char* const PosicionesBench[kNumBench];

struct ResultadoBench {
  uint64_t nodos;  // summed over every position
  int64_t ms;      // wall-clock time of the searches
  int megas;       // table size actually in use
};

// Searches every position in turn to profundidad, each from a freshly cleared table of megas
// megabytes, on the calling thread with no clock, helped by hilos - 1 helper threads (the
// signature is that of one thread; with more the counts vary from run to run). Zeroes the
// search statistics first, so that afterwards they describe the bench alone. porPosicion,
// when not null, receives the node count of each position (kNumBench entries), summed over
// the threads. Leaves one search thread.
ResultadoBench Bench(int profundidad, int megas, uint64_t* porPosicion, int hilos = 1);

// Reads the arguments [DEPTH] [HASH_MB] [THREADS] of a bench command into profundidad, megas
// and hilos (left at their defaults when absent). On a bad argument prints a one-line message that
// starts with `programa` on stderr and answers false.
bool LeeArgumentosBench(int argc, char** argv, const char* programa, int& profundidad, int& megas,
                        int& hilos);
// Prints the three closing lines: "Total time (ms) : T", "Nodes searched  : N" and
// "Nodes/second    : S".
void ImprimeResumenBench(const ResultadoBench& r);
// `quorvin bench [DEPTH] [HASH_MB] [THREADS]`: runs the bench and prints its closing lines. Answers the
// exit status: 0, or 2 for a bad argument.
int BenchLineaDeOrdenes(int argc, char** argv);
