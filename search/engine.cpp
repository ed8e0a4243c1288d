#include "search/engine.h"

Engine::Engine() : moveOverhead(kOverheadDefault), threads(table, game, output, stats) {}
