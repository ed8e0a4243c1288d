// go perft N: the bulk count of the legal generator on a copy of the game position.
#include "uci/goperft.h"

#include <cinttypes>
#include <cstring>

#include "board/salida.h"
#include "board/texto.h"
#include "search/partida.h"
#include "search/perft.h"
#include "uci/go.h"
#include "uci/hilo.h"
#include "uci/uci.h"

namespace {

bool EsSeparador(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next word of the line, skipping the empty tokens of repeated separators.
const char* Palabra(CUci& uci) {
  const char* t;
  while ((t = uci.NextToken()) != nullptr && t[0] == 0) {
  }
  return t;
}

void Linea(CJugada m, u64 n) { Print("%s: %" PRIu64 "\n", TextoJugada(m), n); }

}  // namespace

bool GoPerft(CUci& uci) {
  const char* resto = uci.RestoLinea();
  while (EsSeparador(*resto)) ++resto;
  if (strncmp(resto, "perft", 5) != 0 || (resto[5] != 0 && !EsSeparador(resto[5]))) return false;
  Palabra(uci);  // "perft"
  const int profundidad = LeeEntero(Palabra(uci));
  while (uci.NextToken()) {
  }
  EsperaHiloLibre();  // from here on the game board is the main thread's alone
  if (profundidad < 1 || profundidad > kMaxPerftGo) {
    Print("info string perft depth must be 1 to %d\n", int(kMaxPerftGo));
    return true;
  }
  u64 total = 0;
  if (!uci.rechazo) {
    // A copy: the count never disturbs the game board or its move list.
    static CDiagrama d;
    d.ColorJuegan = blanco;
    d.LeeFen(gPartida.DiagramaPartida.EscribeFen());
    total = Divide(d, profundidad, false, Linea);
  }
  Print("\nNodes searched: %" PRIu64 "\n\n", total);
  return true;
}
