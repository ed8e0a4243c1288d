// Fuzz target: the command loop fed arbitrary bytes as input lines, with the real search thread.
//
// Each input runs on a fresh CUci with a 4 MB table, after "ucinewgame", so an input that fails
// does so again on its own. Three edits keep a run inside the fuzzer's process, memory and
// time: every "quit" is spelled "qu1t" (quit ends the process by design; the end-to-end
// and stress tests cover it), on a line holding "setoption" each run of digits keeps only its
// first digit (so a Hash value stays below 10 MB), and on a line holding "perft" each run of
// digits becomes one digit of at most 3 (a count runs on the command loop's thread, and a
// deep one takes as long as its tree is large). A search that is still running when the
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
  static const char kPerft[] = "perft";
  for (size_t i = 0; i + 4 <= texto.size(); ++i)
    if (memcmp(&texto[i], kQuit, 4) == 0) texto[i + 2] = '1';
  size_t inicio = 0;
  while (inicio < texto.size()) {
    size_t fin = inicio;
    while (fin < texto.size() && texto[fin] != '\n') ++fin;
    bool opcion = false, perft = false;
    for (size_t i = inicio; i + 9 <= fin && !opcion; ++i) opcion = memcmp(&texto[i], kSetOption, 9) == 0;
    for (size_t i = inicio; i + 5 <= fin && !perft; ++i) perft = memcmp(&texto[i], kPerft, 5) == 0;
    if (opcion || perft) {
      size_t w = inicio;
      bool anteriorDigito = false;
      for (size_t r = inicio; r < fin; ++r) {
        const bool digito = texto[r] >= '0' && texto[r] <= '9';
        if (!(digito && anteriorDigito)) texto[w++] = perft && digito && texto[r] > '3' ? '3' : texto[r];
        anteriorDigito = digito;
      }
      texto.erase(texto.begin() + long(w), texto.begin() + long(fin));
      fin = w;
    }
    inicio = fin + 1;
  }
}

bool SoloCifras(const std::string& t) {
  return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

// Every reply is a whole line of the protocol's kinds; a bestmove line names a move or 0000.
// go perft adds "move: count" lines, a blank line and "Nodes searched: count".
bool LineaValida(const std::string& l) {
  if (l == "uciok" || l == "readyok" || l.empty()) return true;
  if (l.compare(0, 16, "Nodes searched: ") == 0) return SoloCifras(l.substr(16));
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
  const size_t dos = l.find(": ");
  if (dos != std::string::npos) return esJugada(l.substr(0, dos)) && SoloCifras(l.substr(dos + 2));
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
