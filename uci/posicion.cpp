// The position, ucinewgame and setoption commands.
#include <cctype>
#include <cstring>

#include "board/texto.h"
#include "search/hilos.h"
#include "search/partida.h"
#include "uci/go.h"
#include "uci/hilo.h"
#include "board/salida.h"
#include "uci/uci.h"

namespace {

// Position text: a FEN holds at most 71 placement characters, the side, four castling
// letters, an en-passant square and two counters, far below this; only longer junk is cut.
enum { TAM_FEN = 256 };
// Option name and value: at most 127 characters are kept.
enum { TAM_OPCION = 128 };

const char* const TextoStartpos = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// The set-up of the game board done by position and ucinewgame.
void PreparaPartida(const char* texto) {
  CDiagrama& d = gPartida.DiagramaPartida;
  d.ColorJuegan = blanco;
  d.LeeFen(texto);
  d.GeneraLegales();
  IniciaHistoria(d.GetHash());
  gPartida.stop.store(1, std::memory_order_relaxed);
}

// Appends s to the text buffer, cutting at its size.
void Agrega(char* buf, const char* s) {
  size_t n = strlen(buf);
  while (*s && n < TAM_FEN - 1) buf[n++] = *s++;
  buf[n] = 0;
}

// Copies at most tam - 1 characters of src (nothing for a null src) and terminates dst.
void Copia(char* dst, const char* src, size_t tam) {
  size_t n = 0;
  if (src)
    for (; src[n] && n < tam - 1; ++n) dst[n] = src[n];
  dst[n] = 0;
}

// The next word of the line, skipping the empty tokens of repeated separators.
const char* SiguientePalabra(CUci& uci) {
  const char* t;
  while ((t = uci.NextToken()) != nullptr && t[0] == 0) {
  }
  return t;
}

}  // namespace

void CUci::Position() {
  EsperaHiloLibre();
  char texto[TAM_FEN] = "";
  int32_t reloj = -1;  // the game board's clock when the moves continue from it
  const char* t = SiguientePalabra(*this);
  const char* p;
  if (t && strcmp(t, "startpos") == 0) {
    Agrega(texto, TextoStartpos);
    p = SiguientePalabra(*this);
  } else if (t && strcmp(t, "fen") == 0) {
    // Up to six fields; "moves" is never one, so a shorter FEN may be followed by its moves.
    p = nullptr;
    for (int i = 0; i < 6; ++i) {
      const char* campo = SiguientePalabra(*this);
      if (campo && strcmp(campo, "moves") == 0) {
        p = campo;
        break;
      }
      if (i > 0) Agrega(texto, " ");
      if (campo) Agrega(texto, campo);
    }
    if (!p) p = SiguientePalabra(*this);
  } else {
    Agrega(texto, gPartida.DiagramaPartida.EscribeFen());
    reloj = gPartida.DiagramaPartida.regla50;  // the text carries no half-move clock
    p = t;
  }

  PreparaPartida(TextoInicial);
  CDiagrama& d = gPartida.DiagramaPartida;
  d.LeeFen(texto);
  if (reloj >= 0) d.regla50 = reloj;
  IniciaHistoria(d.GetHash());
  rechazo = d.MotivoNoJugable();

  if (!p) p = SiguientePalabra(*this);
  if (p && strcmp(p, "moves") == 0) {
    // Moves are played up to the first that is not legal: the ones after it belong to
    // another position than the board would have. The rest of the line is dropped.
    const char* m;
    bool seguir = rechazo == nullptr;  // no move is tried on a board the generator cannot trust
    while ((m = SiguientePalabra(*this)) != nullptr) {
      if (!seguir) continue;
      if (gPartida.JuegaTexto(m) == -1) {
        LogPrint("Error en Movimiento %s\n", m);
        Print("info string illegal move %s\n", m);
        seguir = false;
      }
    }
  }
  gPartida.DiagramaBusqueda.LeeFen(d.EscribeFen());
  gPartida.DiagramaBusqueda.regla50 = d.regla50;
  if (rechazo) Print("info string position not playable: %s\n", rechazo);
}

void CUci::NewGame() {
  ready = 0;
  EsperaHiloLibre();
  PreparaPartida(TextoInicial);
  rechazo = nullptr;
  gPartida.hashTable.Clear();
  ready = 1;
}

void CUci::SetOption() {
  EsperaHiloLibre();
  const char* t = SiguientePalabra(*this);
  if (!t || strcmp(t, "name") != 0) return;
  char nombre[TAM_OPCION];
  char valor[TAM_OPCION];
  Copia(nombre, SiguientePalabra(*this), TAM_OPCION);
  Copia(valor, SiguientePalabra(*this), TAM_OPCION);
  for (char* s = nombre; *s; ++s) *s = char(tolower(static_cast<unsigned char>(*s)));
  for (char* s = valor; *s; ++s) *s = char(tolower(static_cast<unsigned char>(*s)));
  if (strcmp(valor, "value") == 0) Copia(valor, SiguientePalabra(*this), TAM_OPCION);

  if (strcmp(nombre, "clear") == 0 && strcmp(valor, "hash") == 0) {
    gPartida.hashTable.Clear();
  } else if (strcmp(nombre, "hash") == 0) {
    const int pedido = LeeEntero(valor);
    const int enUso = gPartida.hashTable.Resize(pedido);
    // Silent when the size asked for is the size in use; otherwise say what it is.
    if (enUso != pedido) Print("info string Hash: %d MB\n", enUso);
  } else if (strcmp(nombre, "threads") == 0 || strcmp(nombre, "multipv") == 0) {
    // Out of range is clamped; the search thread is idle, and so are the helpers.
    if (!valor[0]) return;
    int v = LeeEntero(valor);
    if (strcmp(nombre, "threads") == 0) {
      FijaHilos(v < 1 ? 1 : v > MAXHILOS ? int(MAXHILOS) : v);
    } else {
      gPartida.multiPV = v < 1 ? 1 : v > MAXMULTIPV ? int(MAXMULTIPV) : v;
    }
  } else if (strcmp(nombre, "move") == 0 && strcmp(valor, "overhead") == 0) {
    // Two words of name: the value comes after them. Out of range is clamped.
    char palabra[TAM_OPCION];
    Copia(palabra, SiguientePalabra(*this), TAM_OPCION);
    for (char* s = palabra; *s; ++s) *s = char(tolower(static_cast<unsigned char>(*s)));
    const char* numero = palabra;
    if (strcmp(palabra, "value") == 0) numero = SiguientePalabra(*this);
    if (!numero || !numero[0]) return;
    const int v = LeeEntero(numero);
    moveOverhead = v < kOverheadMin ? kOverheadMin : v > kOverheadMax ? kOverheadMax : v;
  }
}
