// Command loop, tokenizer and command table.
#include "uci/uci.h"

#include <unistd.h>

#include <cstring>

#include "search/engine.h"
#include "uci/options.h"

bool IsCommandSeparator(char letter) {
  return letter == ' ' || letter == '\t' || letter == '\n' || letter == '\r';
}

UciProtocol::UciProtocol(Engine& drivenEngine) : engine(drivenEngine), printer(output) {
  memset(line, 0, sizeof line);
  token[0] = 0;
}

UciProtocol::~UciProtocol() { engine.Stop(); }

bool UciProtocol::ReadLine(FILE* in, size_t& length) {
  memset(line, 0, sizeof line);
  size_t count = 0;
  int letter = getc(in);
  if (letter == EOF) return false;
  for (; letter != EOF && letter != '\n'; letter = getc(in)) {
    // A NUL byte is kept and ends the line for the tokenizer; a line past the buffer is counted
    // to its end and then dropped whole.
    if (count < kLineSize - 1) line[count] = char(letter);
    ++count;
  }
  if (count >= kLineSize) memset(line, 0, sizeof line);
  length = count;
  return true;
}

const char* UciProtocol::NextToken() {
  if (lineStart) {
    lineStart = false;
    cursor = line;
  }
  if (!cursor || *cursor == 0) return nullptr;
  if (IsCommandSeparator(*cursor)) {
    ++cursor;
    token[0] = 0;
    return token;
  }
  int tokenLength = 0;
  while (*cursor && !IsCommandSeparator(*cursor)) {
    if (tokenLength < kTokenSize - 1) token[tokenLength++] = *cursor;
    ++cursor;
  }
  if (*cursor) ++cursor;  // step over the separator that ended the word
  token[tokenLength] = 0;
  return token;
}

const char* UciProtocol::RestOfLine() const {
  if (lineStart) return line;
  return cursor ? cursor : "";
}

const char* UciProtocol::NextWord() {
  const char* word;
  while ((word = NextToken()) != nullptr && word[0] == 0) {
  }
  return word;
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
    lineStart = true;
    const char* word;
    while ((word = NextToken()) != nullptr) {
      if (!Execute(word)) break;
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
  const char* word = NextWord();
  if (word && strcmp(word, "on") == 0)
    output.Print("info string debug mode on\n");
  else if (word && strcmp(word, "off") == 0)
    output.Print("info string debug mode off\n");
  else if (word)
    output.Print("info string debug: on or off expected, not %s\n", word);
  else
    output.Print("info string debug: on or off expected\n");
}

void UciProtocol::Register() {
  // The engine needs no registration: "register later" and "register name ... code ..." are
  // taken as they are, anything else is named.
  const char* word = NextWord();
  bool wellFormed = false;
  if (word && strcmp(word, "later") == 0) {
    wellFormed = NextWord() == nullptr;
  } else if (word && strcmp(word, "name") == 0) {
    bool nameWords = false, code = false, codeWords = false;
    while ((word = NextWord()) != nullptr) {
      if (!code && strcmp(word, "code") == 0)
        code = true;
      else
        (code ? codeWords : nameWords) = true;
    }
    wellFormed = nameWords && codeWords;
  }
  SkipRestOfLine();
  if (!wellFormed) output.Print("info string register: later, or name ... code ..., expected\n");
}

// Commands run one after another on this thread: every isready comes after the commands
// before it are done, and a search runs on threads of its own, so the answer is at once.
void UciProtocol::IsReady() { output.Print("readyok\n"); }

void ExitProcess(Engine& engine) {
  // A search still under way (a held infinite or ponder one too) stops and prints its bestmove,
  // and its helpers wind down, before the process ends: a controller that sent quit or closed
  // the pipe still gets the answer to its go. Then no thread writes any more.
  engine.Stop();
  flockfile(stdout);
  fflush(stdout);
  _exit(0);
}
