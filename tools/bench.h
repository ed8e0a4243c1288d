// The bench: a fixed-depth search of a built-in list of positions. Its node total is the
// engine's signature, identical on every run, build type and architecture.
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
  int64_t ms;      // process CPU time of the searches
  int megas;       // table size actually in use
};

// Searches every position in turn to profundidad, each from a freshly cleared table of megas
// megabytes, on the calling thread with no clock. Zeroes the search statistics first, so that
// afterwards they describe the bench alone. porPosicion, when not null, receives the node
// count of each position (kNumBench entries).
ResultadoBench Bench(int profundidad, int megas, uint64_t* porPosicion);
