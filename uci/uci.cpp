// Command loop, tokenizer and command table.
#include "uci/uci.h"

#include <unistd.h>

#include <cstring>

#include "search/engine.h"
#include "uci/go_command.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

UciProtocol::UciProtocol(Engine& drivenEngine) : engine(drivenEngine), printer(engine.output) {
  memset(line, 0, sizeof line);
  token[0] = 0;
}

UciProtocol::~UciProtocol() { engine.Stop(); }

int UciProtocol::ReadLine(FILE* in) {
  memset(line, 0, sizeof line);
  int n = 0;
  int c = getc(in);
  if (c == EOF) return 0;
  for (; c != EOF && c != '\n'; c = getc(in)) {
    // A NUL byte is kept and ends the line for the tokenizer; bytes past the buffer are dropped.
    if (n < kLineSize - 1) line[n++] = char(c);
  }
  return 1;
}

const char* UciProtocol::NextToken() {
  if (lineStart) {
    lineStart = 0;
    cursor = line;
  }
  if (!cursor || *cursor == 0) return nullptr;
  if (IsSeparator(*cursor)) {
    ++cursor;
    token[0] = 0;
    return token;
  }
  int n = 0;
  while (*cursor && !IsSeparator(*cursor)) {
    if (n < kTokenSize - 1) token[n++] = *cursor;
    ++cursor;
  }
  if (*cursor) ++cursor;  // step over the separator that ended the word
  token[n] = 0;
  return token;
}

const char* UciProtocol::RestOfLine() const {
  if (lineStart) return line;
  return cursor ? cursor : "";
}

void UciProtocol::Loop() {
  while (ReadLine(stdin)) {
    engine.output.LogPrint("%s\n", line);
    lineStart = 1;
    const char* t;
    while ((t = NextToken()) != nullptr) {
      if (!Execute(t)) break;
    }
  }
}

namespace {

void PrintIdAndOptions(const OutputSink& out) {
  out.Print("id name Quorvin 0.9.8\nid author Dornavel\n");
  out.Print("option name Hash type spin default 32 min 4 max 8192\n");
  out.Print("option name Clear Hash type button\n");
  out.Print("option name Ponder type check default false\n");
  out.Print("option name Move Overhead type spin default %d min %d max %d\n", kOverheadDefault,
            kOverheadMin, kOverheadMax);
  out.Print("option name Threads type spin default 1 min 1 max %d\n", int(kMaxThreads));
  out.Print("option name MultiPV type spin default 1 min 1 max %d\n", int(kMaxMultiPv));
  out.Print("option name UCI_Chess960 type check default false\n");
  out.Print("uciok\n");
}

}  // namespace

bool UciProtocol::Execute(const char* keyword) {
  // Each command reads its own arguments; only debug drops what follows its argument.
  static const struct {
    const char* keyword;
    void (*action)(UciProtocol&);
    bool keepsRestOfLine;
  } commands[] = {
      {"uci", [](UciProtocol& u) { PrintIdAndOptions(u.engine.output); }, true},
      {"debug", [](UciProtocol& u) { u.Debug(); }, false},
      {"isready", [](UciProtocol& u) { u.IsReady(); }, true},
      {"setoption", [](UciProtocol& u) { u.SetOption(); }, true},
      {"ucinewgame", [](UciProtocol& u) { u.NewGame(); }, true},
      {"position", [](UciProtocol& u) { u.PositionCommand(); }, true},
      {"go", [](UciProtocol& u) { u.Go(); }, true},
      {"stop", [](UciProtocol& u) { u.engine.Stop(); }, true},
      {"ponderhit", [](UciProtocol& u) { u.engine.PonderHit(); }, true},
      {"quit", [](UciProtocol& u) { ExitProcess(u.engine); }, true},
  };
  if (keyword[0] == 0) return true;  // one separator of a run
  for (const auto& c : commands) {
    if (strcmp(keyword, c.keyword) == 0) {
      c.action(*this);
      return c.keepsRestOfLine;
    }
  }
  engine.output.Print("info string token <%s>\n", keyword);
  return true;
}

void UciProtocol::Debug() {
  const char* t = NextToken();
  if (t && strcmp(t, "on") == 0) engine.output.Print("info string debug mode on\n");
  if (t && strcmp(t, "off") == 0) engine.output.Print("info string debug mode off\n");
}

void UciProtocol::IsReady() {
  if (!readySeen) {
    readySeen = 1;
    engine.output.Print("readyok\n");
  } else if (ready) {
    engine.output.Print("readyok\n");
  }
}

void ExitProcess(Engine& engine) {
  // A search still under way (a held infinite or ponder one too) stops and prints its bestmove,
  // and its helpers wind down, before the process ends: a controller that sent quit or closed
  // the pipe still gets the answer to its go, as from stockfish. Then no thread writes any more.
  engine.Stop();
  flockfile(stdout);
  fflush(stdout);
  _exit(0);
}
