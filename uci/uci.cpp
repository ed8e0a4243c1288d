// Command loop, tokenizer and command table.
#include "uci/uci.h"

#include <unistd.h>

#include <cstring>

#include "search/engine.h"
#include "uci/options.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

UciProtocol::UciProtocol(Engine& drivenEngine) : engine(drivenEngine), printer(output) {
  memset(line, 0, sizeof line);
  token[0] = 0;
}

UciProtocol::~UciProtocol() { engine.Stop(); }

bool UciProtocol::ReadLine(FILE* in, size_t& length) {
  memset(line, 0, sizeof line);
  size_t n = 0;
  int c = getc(in);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = getc(in)) {
    // A NUL byte is kept and ends the line for the tokenizer; a line past the buffer is counted
    // to its end and then dropped whole.
    if (n < kLineSize - 1) line[n] = char(c);
    ++n;
  }
  if (n >= kLineSize) memset(line, 0, sizeof line);
  length = n;
  return true;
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

const char* UciProtocol::NextWord() {
  const char* t;
  while ((t = NextToken()) != nullptr && t[0] == 0) {
  }
  return t;
}

void UciProtocol::SkipRestOfLine() {
  while (NextToken() != nullptr) {
  }
}

void UciProtocol::Loop() {
  size_t length = 0;
  while (ReadLine(stdin, length)) {
    output.LogPrint("%s\n", line);
    if (length >= kLineSize) {
      output.Print("info string line of %zu bytes refused: at most %d bytes\n", length,
                   int(kLineSize) - 1);
      continue;
    }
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
  PrintOptions(out);
  out.Print("uciok\n");
}

}  // namespace

bool UciProtocol::Execute(const char* keyword) {
  // Each command reads its own arguments; debug drops what follows its argument, register
  // the rest of its line.
  static const struct {
    const char* keyword;
    void (*action)(UciProtocol&);
    bool keepsRestOfLine;
  } commands[] = {
      {"uci", [](UciProtocol& u) { PrintIdAndOptions(u.output); }, true},
      {"debug", [](UciProtocol& u) { u.Debug(); }, false},
      {"isready", [](UciProtocol& u) { u.IsReady(); }, true},
      {"setoption", [](UciProtocol& u) { u.SetOption(); }, true},
      {"ucinewgame", [](UciProtocol& u) { u.NewGame(); }, true},
      {"position", [](UciProtocol& u) { u.PositionCommand(); }, true},
      {"go", [](UciProtocol& u) { u.Go(); }, true},
      {"stop", [](UciProtocol& u) { u.engine.Stop(); }, true},
      {"ponderhit", [](UciProtocol& u) { u.engine.PonderHit(); }, true},
      {"quit", [](UciProtocol& u) { ExitProcess(u.engine); }, true},
      {"register", [](UciProtocol& u) { u.Register(); }, false},
  };
  if (keyword[0] == 0) return true;  // one separator of a run
  for (const auto& c : commands) {
    if (strcmp(keyword, c.keyword) == 0) {
      c.action(*this);
      return c.keepsRestOfLine;
    }
  }
  output.Print("info string token <%s>\n", keyword);
  return true;
}

void UciProtocol::Debug() {
  const char* t = NextWord();
  if (t && strcmp(t, "on") == 0)
    output.Print("info string debug mode on\n");
  else if (t && strcmp(t, "off") == 0)
    output.Print("info string debug mode off\n");
  else if (t)
    output.Print("info string debug: on or off expected, not %s\n", t);
  else
    output.Print("info string debug: on or off expected\n");
}

void UciProtocol::Register() {
  // The engine needs no registration: "register later" and "register name ... code ..." are
  // taken as they are, anything else is named.
  const char* t = NextWord();
  bool wellFormed = false;
  if (t && strcmp(t, "later") == 0) {
    wellFormed = NextWord() == nullptr;
  } else if (t && strcmp(t, "name") == 0) {
    bool nameWords = false, code = false, codeWords = false;
    while ((t = NextWord()) != nullptr) {
      if (!code && strcmp(t, "code") == 0)
        code = true;
      else
        (code ? codeWords : nameWords) = true;
    }
    wellFormed = nameWords && codeWords;
  }
  SkipRestOfLine();
  if (!wellFormed) output.Print("info string register: later, or name ... code ..., expected\n");
}

void UciProtocol::IsReady() {
  if (!readySeen) {
    readySeen = 1;
    output.Print("readyok\n");
  } else if (ready) {
    output.Print("readyok\n");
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
