// perft [--full] DEPTH [FEN] and divide [--full] DEPTH [FEN]: legal move paths of a position,
// in total or per root move, counted in bulk with the legal generator or, with --full,
// through the search's picker with make and unmake at every leaf. The FEN may be given as
// one argument or as several words.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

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

// Sets up the position of the arguments after the depth, with the walk asked for; false
// after a message on stderr.
bool Prepara(const char* comando, int argc, char** argv, CDiagrama& d, int& profundidad, bool& completo) {
  completo = argc >= 1 && strcmp(argv[0], "--full") == 0;
  if (completo) {
    --argc;
    ++argv;
  }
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

void Linea(CJugada m, u64 n) { printf("%s: %" PRIu64 "\n", TextoJugada(m), n); }

}  // namespace

int CmdPerft(int argc, char** argv) {
  static CDiagrama d;
  int profundidad = 0;
  bool completo = false;
  if (!Prepara("perft", argc, argv, d, profundidad, completo)) return 2;
  const auto inicio = std::chrono::steady_clock::now();
  const u64 n = completo ? PerftCompleto(d, profundidad) : Perft(d, profundidad);
  InformaVelocidad(n, Segundos(inicio));
  printf("Nodes searched: %" PRIu64 "\n", n);
  return 0;
}

int CmdDivide(int argc, char** argv) {
  static CDiagrama d;
  int profundidad = 0;
  bool completo = false;
  if (!Prepara("divide", argc, argv, d, profundidad, completo)) return 2;
  const auto inicio = std::chrono::steady_clock::now();
  const u64 total = Divide(d, profundidad, completo, Linea);
  InformaVelocidad(total, Segundos(inicio));
  printf("Nodes searched: %" PRIu64 "\n", total);
  return 0;
}
