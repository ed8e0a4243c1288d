#include "search/engine.h"

Engine::Engine() : moveOverhead(kOverheadDefault), threads(table, game, output, stats) {
  // The table is written through once at start-up, so that its memory is really the engine's
  // from the first command on, not only once searches have touched it.
  table.Clear();
}
