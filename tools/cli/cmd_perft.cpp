// perft DEPTH [FEN] and divide DEPTH [FEN]: legal move paths of a position, in total or per
// root move. The FEN may be given as one argument or as several words.
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "board/diagrama.h"
#include "board/texto.h"
#include "search/perft.h"
#include "tools/cli/argfen.h"
#include "tools/cli/comandos.h"

namespace {

enum { kMaxProfundidad = 20 };

bool LeeProfundidad(const char* texto, int& profundidad) {
  if (!texto || !*texto) return false;
  int n = 0;
  for (const char* p = texto; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    n = n * 10 + (*p - '0');
    if (n > kMaxProfundidad) return false;
  }
  if (n < 1) return false;
  profundidad = n;
  return true;
}

// Sets up the position of the arguments after the depth; false after a message on stderr.
bool Prepara(const char* comando, int argc, char** argv, CDiagrama& d, int& profundidad) {
  if (argc < 1 || !LeeProfundidad(argv[0], profundidad)) {
    fprintf(stderr, "quorvin-tools %s: DEPTH must be a whole number from 1 to %d\n", comando, kMaxProfundidad);
    return false;
  }
  return LeeFenArgumentos(comando, argc - 1, argv + 1, d, true);
}

double Segundos(std::chrono::steady_clock::time_point desde) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

void InformaVelocidad(u64 nodos, double s) {
  fprintf(stderr, "time %.3f s, %.0f nodes/s\n", s, s > 0 ? double(nodos) / s : 0.0);
}

}  // namespace

int CmdPerft(int argc, char** argv) {
  static CDiagrama d;
  int profundidad = 0;
  if (!Prepara("perft", argc, argv, d, profundidad)) return 2;
  const auto inicio = std::chrono::steady_clock::now();
  const u64 n = Perft(d, profundidad);
  InformaVelocidad(n, Segundos(inicio));
  printf("Nodes searched: %" PRIu64 "\n", n);
  return 0;
}

int CmdDivide(int argc, char** argv) {
  static CDiagrama d;
  int profundidad = 0;
  if (!Prepara("divide", argc, argv, d, profundidad)) return 2;
  const auto inicio = std::chrono::steady_clock::now();
  d.GeneraLegales();
  const int32_t ep = d.en_pasant, enr = d.enroque;
  u64 total = 0;
  for (int i = 0; i < d.nJugadas; ++i) {
    const CJugada m = d.jugadas[i];
    d.Mueve(m);
    const u64 n = Perft(d, profundidad - 1);
    d.DesMueve(m);
    d.en_pasant = ep;
    d.enroque = enr;
    printf("%s: %" PRIu64 "\n", TextoJugada(m), n);
    total += n;
  }
  InformaVelocidad(total, Segundos(inicio));
  printf("Nodes searched: %" PRIu64 "\n", total);
  return 0;
}
