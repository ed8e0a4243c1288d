// Entry point: the search object is already built; start the search thread and read commands.
#include "uci/hilo.h"
#include "uci/uci.h"

int main() {
  ArrancaHiloBusqueda();
  CUci* uci = new CUci;
  uci->Loop();
  delete uci;
  // The search thread may still be searching: end the process without running destructors.
  TerminaProceso();
}
