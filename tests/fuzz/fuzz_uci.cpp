// Fuzz target: the command loop fed arbitrary bytes as input lines, with the real search thread.
//
// Each input runs on a fresh UciProtocol with a 4 MB table, after "ucinewgame", so an input that
// fails does so again on its own. Three edits keep a run inside the fuzzer's process, memory and
// time: every "quit" is spelled "qu1t" (quit ends the process by design; the end-to-end
// and stress tests cover it), on a line holding "setoption" each run of digits keeps only its
// first digit (so a Hash value stays below 10 MB), and on a line holding "perft" each run of
// digits becomes one digit of at most 3 (a count runs on the command loop's thread, and a
// deep one takes as long as its tree is large). A search that is still running when the
// input ends is stopped and waited for, so a hang in any command shows as a fuzzer timeout; then
// every line the engine printed must be a well-formed reply and the game and search boards of
// the engine consistent records.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "eval/start_up.h"
#include "search/engine.h"
#include "tests/fuzz/fuzz_checks.h"
#include "uci/uci.h"

namespace {

// The target's engine, with its search thread running from start-up to the end of the process.
Engine* engine = nullptr;

// The command loop reads stdin; each input is handed to it as an in-memory stream.
void Execute(UciProtocol& uci, const char* data, size_t size) {
  FILE* source = fmemopen(const_cast<char*>(data), size, "r");
  if (!source) return;
  FILE* original = stdin;
  stdin = source;
  uci.Loop();
  stdin = original;
  fclose(source);
}

void Trim(std::vector<char>& text) {
  static const char kQuit[] = "quit";
  static const char kSetOption[] = "setoption";
  static const char kPerft[] = "perft";
  for (size_t i = 0; i + 4 <= text.size(); ++i)
    if (memcmp(&text[i], kQuit, 4) == 0) text[i + 2] = '1';
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\n') ++end;
    bool option = false, perft = false;
    for (size_t i = start; i + 9 <= end && !option; ++i)
      option = memcmp(&text[i], kSetOption, 9) == 0;
    for (size_t i = start; i + 5 <= end && !perft; ++i) perft = memcmp(&text[i], kPerft, 5) == 0;
    if (option || perft) {
      size_t w = start;
      bool previousWasDigit = false;
      for (size_t r = start; r < end; ++r) {
        const bool digit = text[r] >= '0' && text[r] <= '9';
        if (!(digit && previousWasDigit))
          text[w++] = perft && digit && text[r] > '3' ? '3' : text[r];
        previousWasDigit = digit;
      }
      text.erase(text.begin() + long(w), text.begin() + long(end));
      end = w;
    }
    start = end + 1;
  }
}

bool DigitsOnly(const std::string& t) {
  return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

// Every reply is a whole line of the protocol's kinds; a bestmove line names a move or 0000.
// go perft adds "move: count" lines, a blank line and "Nodes searched: count".
bool IsValidLine(const std::string& l) {
  if (l == "uciok" || l == "readyok" || l.empty()) return true;
  if (l.compare(0, 16, "Nodes searched: ") == 0) return DigitsOnly(l.substr(16));
  static const char* const kPrefixes[] = {"id name ", "id author ", "option name ", "info "};
  for (const char* p : kPrefixes)
    if (l.compare(0, strlen(p), p) == 0) return true;
  auto isMove = [](const std::string& m) {
    if (m == "0000") return true;
    if (m.size() != 4 && m.size() != 5) return false;
    if (m[0] < 'a' || m[0] > 'h' || m[1] < '1' || m[1] > '8' || m[2] < 'a' || m[2] > 'h' ||
        m[3] < '1' || m[3] > '8')
      return false;
    return m.size() == 4 || strchr("nbrq", m[4]) != nullptr;
  };
  const size_t second = l.find(": ");
  if (second != std::string::npos)
    return isMove(l.substr(0, second)) && DigitsOnly(l.substr(second + 2));
  if (l.compare(0, 9, "bestmove ") != 0) return false;
  const size_t sp = l.find(' ', 9);
  if (sp == std::string::npos) return isMove(l.substr(9));
  return isMove(l.substr(9, sp - 9)) && l.compare(sp, 8, " ponder ") == 0 &&
         isMove(l.substr(sp + 8));
}

// Standard output is an in-memory file: what one input made the engine print is read back,
// checked and dropped.
void CheckOutput() {
  fflush(stdout);
  const off_t n = lseek(1, 0, SEEK_CUR);
  std::string text(size_t(n > 0 ? n : 0), '\0');
  if (n > 0 && pread(1, &text[0], size_t(n), 0) != n) abort();
  if (ftruncate(1, 0) != 0 || lseek(1, 0, SEEK_SET) != 0) abort();
  if (!text.empty() && text.back() != '\n') {
    fprintf(stderr, "output ends inside a line\n");
    abort();
  }
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    if (!IsValidLine(line)) {
      fprintf(stderr, "malformed reply line: <%s>\n", line.c_str());
      abort();
    }
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitTables();
  const int outputFd = memfd_create("quorvin-stdout", 0);
  if (outputFd < 0 || dup2(outputFd, 1) < 0) abort();
  engine = new Engine;
  engine->StartSearchThread();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kHashCommand[] = "setoption name Hash value 4\n";
  static const char kNewGameCommand[] = "ucinewgame\n";
  std::vector<char> text(data, data + size);
  Trim(text);
  UciProtocol* uci = new UciProtocol(*engine);
  if (engine->table.Megabytes() != 4) Execute(*uci, kHashCommand, sizeof kHashCommand - 1);
  Execute(*uci, kNewGameCommand, sizeof kNewGameCommand - 1);
  if (!text.empty()) Execute(*uci, text.data(), text.size());
  engine->Stop();
  CheckOutput();
  // Whatever the commands did, the board they left is a consistent record (the searches play
  // on copies of it).
  Position& d = engine->game.position;
  if (d.UnplayableReason() == nullptr)
    fuzzcheck::CheckPlayableInvariants(d);
  else
    fuzzcheck::CheckInvariants(d);
  delete uci;
  return 0;
}
