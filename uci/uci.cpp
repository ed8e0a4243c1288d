// Command loop, tokenizer and command table.
#include "uci/uci.h"

#include <cstring>
#include <unistd.h>

#include "search/hilos.h"
#include "search/partida.h"
#include "uci/go.h"
#include "uci/hilo.h"
#include "board/salida.h"

namespace {

enum { TAM_TOKEN = 1024 };  // a token keeps at most 1023 characters

// Tokenizer state: there is only one reader, the main thread.
const char* lectura = nullptr;
char token[TAM_TOKEN];

bool EsSeparador(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

CUci::CUci() : moveOverhead(kOverheadDefecto) { memset(line, 0, sizeof line); }

CUci::~CUci() {}

int CUci::LeeLinea(FILE* in) {
  memset(line, 0, sizeof line);
  int n = 0;
  int c = getc(in);
  if (c == EOF) return 0;
  for (; c != EOF && c != '\n'; c = getc(in)) {
    // A NUL byte is kept and ends the line for the tokenizer; bytes past the buffer are dropped.
    if (n < TAM_LINEA - 1) line[n++] = char(c);
  }
  return 1;
}

const char* CUci::NextToken() {
  if (lineStart) {
    lineStart = 0;
    lectura = line;
  }
  if (!lectura || *lectura == 0) return nullptr;
  if (EsSeparador(*lectura)) {
    ++lectura;
    token[0] = 0;
    return token;
  }
  int n = 0;
  while (*lectura && !EsSeparador(*lectura)) {
    if (n < TAM_TOKEN - 1) token[n++] = *lectura;
    ++lectura;
  }
  if (*lectura) ++lectura;  // step over the separator that ended the word
  token[n] = 0;
  return token;
}

const char* CUci::RestoLinea() const {
  if (lineStart) return line;
  return lectura ? lectura : "";
}

void CUci::Loop() {
  while (LeeLinea(stdin)) {
    LogPrint("%s\n", line);
    lineStart = 1;
    const char* t;
    while ((t = NextToken()) != nullptr) {
      if (!Ejecuta(t)) break;
    }
  }
}

namespace {

void Identifica() {
  Print("id name Quorvin 0.9.8\nid author Dornavel\n");
  Print("option name Hash type spin default 32 min 4 max 8192\n");
  Print("option name Clear Hash type button\n");
  Print("option name Ponder type check default false\n");
  Print("option name Move Overhead type spin default %d min %d max %d\n", kOverheadDefecto,
        kOverheadMin, kOverheadMax);
  Print("option name Threads type spin default 1 min 1 max %d\n", int(MAXHILOS));
  Print("option name MultiPV type spin default 1 min 1 max %d\n", int(MAXMULTIPV));
  Print("uciok\n");
}

}  // namespace

bool CUci::Ejecuta(const char* palabra) {
  // Each command reads its own arguments; only debug drops what follows its argument.
  static const struct {
    const char* palabra;
    void (*accion)(CUci&);
    bool sigueLinea;
  } comandos[] = {
      {"uci", [](CUci&) { Identifica(); }, true},
      {"debug", [](CUci& u) { u.Debug(); }, false},
      {"isready", [](CUci& u) { u.IsReady(); }, true},
      {"setoption", [](CUci& u) { u.SetOption(); }, true},
      {"ucinewgame", [](CUci& u) { u.NewGame(); }, true},
      {"position", [](CUci& u) { u.Position(); }, true},
      {"go", [](CUci& u) { u.Go(); }, true},
      {"stop", [](CUci&) { EsperaHiloLibre(); }, true},
      {"ponderhit", [](CUci&) { FinPonder(); }, true},
      {"quit", [](CUci&) { TerminaProceso(); }, true},
  };
  if (palabra[0] == 0) return true;  // one separator of a run
  for (const auto& c : comandos) {
    if (strcmp(palabra, c.palabra) == 0) {
      c.accion(*this);
      return c.sigueLinea;
    }
  }
  Print("info string token <%s>\n", palabra);
  return true;
}

void CUci::Debug() {
  const char* t = NextToken();
  if (t && strcmp(t, "on") == 0) Print("info string debug mode on\n");
  if (t && strcmp(t, "off") == 0) Print("info string debug mode off\n");
}

void CUci::IsReady() {
  if (!readySeen) {
    readySeen = 1;
    Print("readyok\n");
  } else if (ready) {
    Print("readyok\n");
  }
}

void TerminaProceso() {
  // A search still under way (a held infinite or ponder one too) stops and prints its bestmove,
  // and its helpers wind down, before the process ends: a controller that sent quit or closed
  // the pipe still gets the answer to its go, as from stockfish. Then no thread writes any more.
  EsperaHiloLibre();
  flockfile(stdout);
  fflush(stdout);
  _exit(0);
}
