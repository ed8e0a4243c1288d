// Command loop, tokenizer and command table.
#include "uci/uci.h"

#include <cstring>
#include <unistd.h>

#include "uci/hilo.h"
#include "uci/salida.h"

namespace {

enum { TAM_TOKEN = 1024 };  // a token keeps at most 1023 characters

// Tokenizer state: there is only one reader, the main thread.
const char* lectura = nullptr;
char token[TAM_TOKEN];

bool EsSeparador(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

CUci::CUci() { memset(line, 0, sizeof line); }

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

bool CUci::Ejecuta(const char* palabra) {
  static const struct {
    const char* palabra;
    bool (CUci::*accion)();
  } comandos[] = {
      {"uci", &CUci::CmdUci},
      {"debug", &CUci::CmdDebug},
      {"isready", &CUci::CmdIsReady},
      {"setoption", &CUci::CmdSetOption},
      {"ucinewgame", &CUci::CmdNewGame},
      {"position", &CUci::CmdPosition},
      {"go", &CUci::CmdGo},
      {"stop", &CUci::CmdStop},
      {"ponderhit", &CUci::CmdPonderHit},
      {"quit", &CUci::CmdQuit},
  };
  if (palabra[0] == 0) return true;  // one separator of a run
  for (const auto& c : comandos) {
    if (strcmp(palabra, c.palabra) == 0) return (this->*c.accion)();
  }
  Print("info string token <%s>\n", palabra);
  return true;
}

bool CUci::CmdUci() {
  Print("id name Quorvin 0.9.8\nid author Dornavel\n");
  Print("option name Hash type spin default 32 min 4 max 8192\n");
  Print("option name Clear Hash type button\n");
  Print("option name Ponder type check default false\n");
  Print("uciok\n");
  return true;
}

bool CUci::CmdDebug() {
  const char* t = NextToken();
  if (t && strcmp(t, "on") == 0) Print("info string debug mode on\n");
  if (t && strcmp(t, "off") == 0) Print("info string debug mode off\n");
  return false;
}

bool CUci::CmdIsReady() {
  if (!readySeen) {
    readySeen = 1;
    Print("readyok\n");
  } else if (ready) {
    Print("readyok\n");
  }
  return true;
}

bool CUci::CmdSetOption() {
  SetOption();
  return true;
}

bool CUci::CmdNewGame() {
  NewGame();
  return true;
}

bool CUci::CmdPosition() {
  Position();
  return true;
}

bool CUci::CmdGo() {
  Go();
  return true;
}

bool CUci::CmdStop() {
  EsperaHiloLibre();
  return true;
}

bool CUci::CmdPonderHit() {
  FinPonder();
  return true;
}

bool CUci::CmdQuit() { TerminaProceso(); }

void TerminaProceso() {
  // Holding the output lock, no bestmove of the winding-down search can slip out.
  flockfile(stdout);
  PideParada();
  fflush(stdout);
  _exit(0);
}
