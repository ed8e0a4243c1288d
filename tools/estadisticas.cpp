// Branching factors of the iterative deepening, read from the search statistics.
#include "tools/estadisticas.h"

#include "search/partida.h"
#include "uci/salida.h"

void MuestraEstadisticas() {
  for (int i = 0; i + 1 < MAXESTAD; i++) {
    if (EstadNodos[i] == 0 || EstadNodos[i + 1] == 0) continue;
    // A non-zero node total implies at least one iteration, but a count of 0 must not divide.
    if (EstadIteraciones[i] <= 0 || EstadIteraciones[i + 1] <= 0) continue;
    double antes = double(EstadNodos[i]) / EstadIteraciones[i];
    double despues = double(EstadNodos[i + 1]) / EstadIteraciones[i + 1];
    Print("BF[%d] = %lf\n", i, despues / antes);
  }
}
