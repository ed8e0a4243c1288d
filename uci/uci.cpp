// Command loop, tokenizer and command table.
#include "uci/uci.h"

#include <cstring>
#include <unistd.h>

#include "search/thread_pool.h"
#include "search/search_worker.h"
#include "uci/go_command.h"
#include "uci/time_manager.h"
#include "uci/search_thread.h"
#include "board/output.h"

namespace {

enum { kTokenSize = 1024 };  // a token keeps at most 1023 characters

// Tokenizer state: there is only one reader, the main thread.
const char* cursor = nullptr;
char token[kTokenSize];

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

UciProtocol::UciProtocol() : moveOverhead(kOverheadDefault) { memset(line, 0, sizeof line); }

UciProtocol::~UciProtocol() {}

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
    LogPrint("%s\n", line);
    lineStart = 1;
    const char* t;
    while ((t = NextToken()) != nullptr) {
      if (!Execute(t)) break;
    }
  }
}

namespace {

void PrintIdAndOptions() {
  Print("id name Quorvin 0.9.8\nid author Dornavel\n");
  Print("option name Hash type spin default 32 min 4 max 8192\n");
  Print("option name Clear Hash type button\n");
  Print("option name Ponder type check default false\n");
  Print("option name Move Overhead type spin default %d min %d max %d\n", kOverheadDefault,
        kOverheadMin, kOverheadMax);
  Print("option name Threads type spin default 1 min 1 max %d\n", int(kMaxThreads));
  Print("option name MultiPV type spin default 1 min 1 max %d\n", int(kMaxMultiPv));
  Print("uciok\n");
}

}  // namespace

bool UciProtocol::Execute(const char* keyword) {
  // Each command reads its own arguments; only debug drops what follows its argument.
  static const struct {
    const char* keyword;
    void (*action)(UciProtocol&);
    bool keepsRestOfLine;
  } commands[] = {
      {"uci", [](UciProtocol&) { PrintIdAndOptions(); }, true},
      {"debug", [](UciProtocol& u) { u.Debug(); }, false},
      {"isready", [](UciProtocol& u) { u.IsReady(); }, true},
      {"setoption", [](UciProtocol& u) { u.SetOption(); }, true},
      {"ucinewgame", [](UciProtocol& u) { u.NewGame(); }, true},
      {"position", [](UciProtocol& u) { u.PositionCommand(); }, true},
      {"go", [](UciProtocol& u) { u.Go(); }, true},
      {"stop", [](UciProtocol&) { WaitForIdleSearch(); }, true},
      {"ponderhit", [](UciProtocol&) { EndPonder(); }, true},
      {"quit", [](UciProtocol&) { ExitProcess(); }, true},
  };
  if (keyword[0] == 0) return true;  // one separator of a run
  for (const auto& c : commands) {
    if (strcmp(keyword, c.keyword) == 0) {
      c.action(*this);
      return c.keepsRestOfLine;
    }
  }
  Print("info string token <%s>\n", keyword);
  return true;
}

void UciProtocol::Debug() {
  const char* t = NextToken();
  if (t && strcmp(t, "on") == 0) Print("info string debug mode on\n");
  if (t && strcmp(t, "off") == 0) Print("info string debug mode off\n");
}

void UciProtocol::IsReady() {
  if (!readySeen) {
    readySeen = 1;
    Print("readyok\n");
  } else if (ready) {
    Print("readyok\n");
  }
}

void ExitProcess() {
  // Holding the output lock, no bestmove of the winding-down search can slip out.
  flockfile(stdout);
  RequestStop();
  fflush(stdout);
  _exit(0);
}
