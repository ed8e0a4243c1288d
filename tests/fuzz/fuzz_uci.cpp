// Fuzz target: the command loop fed arbitrary bytes as input lines, with the real search thread.
//
// Each input runs on a fresh CUci with a 4 MB table, after "ucinewgame", so an input that fails
// does so again on its own. Two edits keep a run inside the fuzzer's process
// and memory: every "quit" is spelled "qu1t" (quit ends the process by design; the end-to-end
// and stress tests cover it), and on a line holding "setoption" each run of digits keeps only its
// first digit (so a Hash value stays below 10 MB). A search that is still running when the
// input ends is stopped and waited for, so a hang in any command shows as a fuzzer timeout; then
// every line the engine printed must be a well-formed reply and both boards of the search object
// consistent records.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "search/partida.h"
#include "tests/fuzz/comprueba.h"
#include "uci/hilo.h"
#include "uci/uci.h"

namespace {

// The command loop reads stdin; each input is handed to it as an in-memory stream.
void Ejecuta(CUci& uci, const char* datos, size_t tam) {
  FILE* entrada = fmemopen(const_cast<char*>(datos), tam, "r");
  if (!entrada) return;
  FILE* original = stdin;
  stdin = entrada;
  uci.Loop();
  stdin = original;
  fclose(entrada);
}

void Recorta(std::vector<char>& texto) {
  static const char kQuit[] = "quit";
  static const char kSetOption[] = "setoption";
  for (size_t i = 0; i + 4 <= texto.size(); ++i)
    if (memcmp(&texto[i], kQuit, 4) == 0) texto[i + 2] = '1';
  size_t inicio = 0;
  while (inicio < texto.size()) {
    size_t fin = inicio;
    while (fin < texto.size() && texto[fin] != '\n') ++fin;
    bool opcion = false;
    for (size_t i = inicio; i + 9 <= fin && !opcion; ++i) opcion = memcmp(&texto[i], kSetOption, 9) == 0;
    if (opcion) {
      size_t w = inicio;
      bool anteriorDigito = false;
      for (size_t r = inicio; r < fin; ++r) {
        const bool digito = texto[r] >= '0' && texto[r] <= '9';
        if (!(digito && anteriorDigito)) texto[w++] = texto[r];
        anteriorDigito = digito;
      }
      texto.erase(texto.begin() + long(w), texto.begin() + long(fin));
      fin = w;
    }
    inicio = fin + 1;
  }
}

// Every reply is a whole line of the protocol's kinds; a bestmove line names a move or 0000.
bool LineaValida(const std::string& l) {
  if (l == "uciok" || l == "readyok") return true;
  static const char* const kPrefijos[] = {"id name ", "id author ", "option name ", "info "};
  for (const char* p : kPrefijos)
    if (l.compare(0, strlen(p), p) == 0) return true;
  auto esJugada = [](const std::string& m) {
    if (m == "0000") return true;
    if (m.size() != 4 && m.size() != 5) return false;
    if (m[0] < 'a' || m[0] > 'h' || m[1] < '1' || m[1] > '8' || m[2] < 'a' || m[2] > 'h' || m[3] < '1' || m[3] > '8')
      return false;
    return m.size() == 4 || strchr("nbrq", m[4]) != nullptr;
  };
  if (l.compare(0, 9, "bestmove ") != 0) return false;
  const size_t sp = l.find(' ', 9);
  if (sp == std::string::npos) return esJugada(l.substr(9));
  return esJugada(l.substr(9, sp - 9)) && l.compare(sp, 8, " ponder ") == 0 && esJugada(l.substr(sp + 8));
}

// Standard output is an in-memory file: what one input made the engine print is read back,
// checked and dropped.
void CompruebaSalida() {
  fflush(stdout);
  const off_t n = lseek(1, 0, SEEK_CUR);
  std::string texto(size_t(n > 0 ? n : 0), '\0');
  if (n > 0 && pread(1, &texto[0], size_t(n), 0) != n) abort();
  if (ftruncate(1, 0) != 0 || lseek(1, 0, SEEK_SET) != 0) abort();
  if (!texto.empty() && texto.back() != '\n') {
    fprintf(stderr, "output ends inside a line\n");
    abort();
  }
  size_t inicio = 0;
  while (inicio < texto.size()) {
    const size_t fin = texto.find('\n', inicio);
    const std::string linea = texto.substr(inicio, fin - inicio);
    if (!LineaValida(linea)) {
      fprintf(stderr, "malformed reply line: <%s>\n", linea.c_str());
      abort();
    }
    inicio = fin + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int salida = memfd_create("quorvin-stdout", 0);
  if (salida < 0 || dup2(salida, 1) < 0) abort();
  ArrancaHiloBusqueda();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kTabla[] = "setoption name Hash value 4\n";
  static const char kNuevo[] = "ucinewgame\n";
  std::vector<char> texto(data, data + size);
  Recorta(texto);
  CUci* uci = new CUci;
  if (gPartida.hashTable.Megabytes() != 4) Ejecuta(*uci, kTabla, sizeof kTabla - 1);
  Ejecuta(*uci, kNuevo, sizeof kNuevo - 1);
  if (!texto.empty()) Ejecuta(*uci, texto.data(), texto.size());
  EsperaHiloLibre();
  CompruebaSalida();
  // Whatever the commands did, the boards they left are consistent records.
  for (CDiagrama* d : {&gPartida.DiagramaPartida, &gPartida.DiagramaBusqueda}) {
    if (d->MotivoNoJugable() == nullptr)
      fuzzcheck::InvariantesJugable(*d);
    else
      fuzzcheck::Invariantes(*d);
  }
  delete uci;
  return 0;
}
