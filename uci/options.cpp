// The UCI options: their table, the uci command's option lines and the setoption command.
#include "uci/options.h"

#include <strings.h>

#include <cinttypes>
#include <cstring>
#include <string>
#include <vector>

#include "search/engine.h"
#include "uci/number_text.h"
#include "uci/uci.h"

namespace {

enum class OptionType { kSpin, kCheck, kButton, kString };

// One option. A spin takes an integer, clamped to min..max; a check true or false (1 or 0);
// a button no value; a string the rest of the line, empty by default (the uci listing shows
// that as <empty>, and setoption reads <empty> as empty). Apply sets the value (0 for a button)
// once no search runs and answers the value now in use: setoption says so whenever that differs
// from the value asked for. A string option has applyText instead, which says itself what came
// of the text.
struct UciOption {
  const char* name;
  OptionType type;
  int defaultValue;  // spin: the number; check: 0 or 1
  int min, max;      // spin only
  const char* unit;  // spin: what follows the value in use when it is named (" MB")
  int (*apply)(UciProtocol& uci, int value);
  void (*applyText)(UciProtocol& uci, const std::string& text);  // string only
};

// How the uci listing shows an empty string, and how setoption may give one.
constexpr const char* kEmptyText = "<empty>";
// The deepest SyzygyProbeDepth.
constexpr int kMaxSyzygyProbeDepth = 100;

int SetUciChess960(UciProtocol& uci, int value) {
  // The game board carries the setting; the search copies it with the position, and a
  // position already set up writes and reads its castlings the new way from now on.
  Position& board = uci.engine.game.position;
  board.chess960 = value != 0;
  if (!uci.unplayableReason) board.GenerateLegal();
  return value;
}

int SetLimitStrength(UciProtocol& uci, int on) {
  StrengthLimit limit = uci.engine.Strength();
  limit.enabled = on != 0;
  uci.engine.SetStrengthLimit(limit);
  return on;
}

int SetLimitedElo(UciProtocol& uci, int elo) {
  StrengthLimit limit = uci.engine.Strength();
  limit.elo = elo;
  uci.engine.SetStrengthLimit(limit);
  return elo;
}

void SetEvalFile(UciProtocol& uci, const std::string& path) {
  Engine& engine = uci.engine;
  std::string error;
  if (engine.SetEvalFile(path, error))
    uci.output.Print("info string EvalFile: using %s (%d hidden units)\n", engine.NetName().c_str(),
                     engine.NetInUse().hidden);
  else
    uci.output.Print("info string EvalFile: %s; still using %s\n", error.c_str(),
                     engine.NetName().c_str());
}

void SetSyzygyPath(UciProtocol& uci, const std::string& paths) {
  std::vector<std::string> messages;
  uci.engine.SetSyzygyPath(paths, messages);
  for (const std::string& message : messages)
    uci.output.Print("info string SyzygyPath: %s\n", message.c_str());
}

const UciOption kOptions[] = {
    {"Hash", OptionType::kSpin, kDefaultHashMb, kMinHashMb, kMaxHashMb, " MB",
     [](UciProtocol& u, int mb) { return u.engine.SetHash(mb); }, nullptr},
    {"Clear Hash", OptionType::kButton, 0, 0, 0, "",
     [](UciProtocol& u, int) { return u.engine.table.Clear(), 0; }, nullptr},
    // Accepted for GUIs: the engine always names a ponder move when it has one.
    {"Ponder", OptionType::kCheck, 0, 0, 1, "", [](UciProtocol&, int on) { return on; }, nullptr},
    {"Move Overhead", OptionType::kSpin, kOverheadDefault, kOverheadMin, kOverheadMax, " ms",
     [](UciProtocol& u, int ms) { return u.engine.moveOverhead = ms; }, nullptr},
    {"Threads", OptionType::kSpin, 1, 1, kMaxThreads, "",
     [](UciProtocol& u, int count) { return u.engine.SetThreads(count), count; }, nullptr},
    {"MultiPV", OptionType::kSpin, 1, 1, kMaxMultiPv, "",
     [](UciProtocol& u, int lines) { return u.engine.SetMultiPv(lines), lines; }, nullptr},
    {"UCI_Chess960", OptionType::kCheck, 0, 0, 1, "", SetUciChess960, nullptr},
    // A weaker search for human opponents, at about the rating UCI_Elo gives.
    {"UCI_LimitStrength", OptionType::kCheck, 0, 0, 1, "", SetLimitStrength, nullptr},
    {"UCI_Elo", OptionType::kSpin, StrengthLimit().elo, kMinLimitedElo, kMaxLimitedElo, "",
     SetLimitedElo, nullptr},
    // The info lines' wdl field: win, draw and loss chances of the score.
    {"UCI_ShowWDL", OptionType::kCheck, 0, 0, 1, "",
     [](UciProtocol& u, int on) { return u.printer.showWdl = on != 0, on; }, nullptr},
    // The learned evaluation (false: the hand-written one) and its net file (empty: the
    // built-in net).
    {"Use NNUE", OptionType::kCheck, 1, 0, 1, "",
     [](UciProtocol& u, int on) { return u.engine.SetUseNnue(on != 0), on; }, nullptr},
    {"EvalFile", OptionType::kString, 0, 0, 0, "", nullptr, SetEvalFile},
    // The Syzygy endgame tables: their folders (empty: none) and how the search probes them.
    {"SyzygyPath", OptionType::kString, 0, 0, 0, "", nullptr, SetSyzygyPath},
    {"SyzygyProbeDepth", OptionType::kSpin, TablebaseSettings().probeDepth, 1, kMaxSyzygyProbeDepth,
     "", [](UciProtocol& u, int depth) { return u.engine.SetSyzygyProbeDepth(depth), depth; },
     nullptr},
    {"Syzygy50MoveRule", OptionType::kCheck, TablebaseSettings().useRule50, 0, 1, "",
     [](UciProtocol& u, int on) { return u.engine.SetSyzygy50MoveRule(on != 0), on; }, nullptr},
    {"SyzygyProbeLimit", OptionType::kSpin, TablebaseSettings().probeLimit, 0, kMaxTablePieces, "",
     [](UciProtocol& u, int pieces) { return u.engine.SetSyzygyProbeLimit(pieces), pieces; },
     nullptr},
};

// The option of that name (case does not matter), or null.
const UciOption* FindOption(const std::string& name) {
  for (const UciOption& o : kOptions)
    if (strcasecmp(o.name, name.c_str()) == 0) return &o;
  return nullptr;
}

// Words first..last - 1 of a list, joined by single blanks.
std::string Join(const std::vector<std::string>& words, size_t first, size_t last) {
  std::string text;
  for (size_t i = first; i < last; ++i) text += (i > first ? " " : "") + words[i];
  return text;
}

// What a setoption line asks: the option and its value text ("" when none was given).
struct OptionRequest {
  const UciOption* option = nullptr;
  std::string value;
};

// Reads "name N... [value V...]" from the rest of the line. Without the word value, the longest
// run of words that names an option is the name and the words after it are the value
// ("setoption name Hash 64"). Answers false, having said why, when the line names no option.
bool ReadRequest(UciProtocol& uci, OptionRequest& request) {
  std::vector<std::string> words;
  for (const char* word = uci.NextWord(); word; word = uci.NextWord()) words.push_back(word);
  const OutputSink& out = uci.output;
  if (words.empty() || strcasecmp(words[0].c_str(), "name") != 0) {
    if (words.empty())
      out.Print("info string setoption: name expected\n");
    else
      out.Print("info string setoption: name expected, not %s\n", words[0].c_str());
    return false;
  }
  size_t valueWord = words.size();
  for (size_t i = 1; i < words.size() && valueWord == words.size(); ++i)
    if (strcasecmp(words[i].c_str(), "value") == 0) valueWord = i;
  if (valueWord == 1) {
    out.Print("info string setoption: no option name before value\n");
    return false;
  }
  if (valueWord < words.size()) {
    request.option = FindOption(Join(words, 1, valueWord));
    request.value = Join(words, valueWord + 1, words.size());
  } else {
    for (size_t end = words.size(); end > 1 && !request.option; --end) {
      request.option = FindOption(Join(words, 1, end));
      if (request.option) request.value = Join(words, end, words.size());
    }
  }
  if (!request.option) {
    const std::string name = Join(words, 1, valueWord);
    if (name.empty())
      out.Print("info string setoption: name expected\n");
    else
      out.Print("info string No such option: %s\n", name.c_str());
    return false;
  }
  return true;
}

// The value of a request as the option's number: false, having said why, when the text is no
// value of that option.
bool ReadValue(const OptionRequest& request, const OutputSink& out, int64_t& value) {
  const UciOption& o = *request.option;
  const char* text = request.value.c_str();
  switch (o.type) {
    case OptionType::kButton:                          // a value after a button is not read
    case OptionType::kString: value = 0; return true;  // the text is the value
    case OptionType::kCheck:
      if (strcasecmp(text, "true") == 0 || strcasecmp(text, "false") == 0) {
        value = strcasecmp(text, "true") == 0;
        return true;
      }
      if (!*text)
        out.Print("info string %s: no value given (true or false)\n", o.name);
      else
        out.Print("info string %s: %s is not true or false\n", o.name, text);
      return false;
    case OptionType::kSpin:
      if (ParseInteger(text, value)) return true;
      if (!*text)
        out.Print("info string %s: no value given (an integer from %d to %d)\n", o.name, o.min,
                  o.max);
      else
        out.Print("info string %s: %s is not an integer from %d to %d\n", o.name, text, o.min,
                  o.max);
      return false;
  }
  return false;
}

}  // namespace

void PrintOptions(const OutputSink& out) {
  for (const UciOption& o : kOptions) {
    switch (o.type) {
      case OptionType::kSpin:
        out.Print("option name %s type spin default %d min %d max %d\n", o.name, o.defaultValue,
                  o.min, o.max);
        break;
      case OptionType::kCheck:
        out.Print("option name %s type check default %s\n", o.name,
                  o.defaultValue ? "true" : "false");
        break;
      case OptionType::kButton: out.Print("option name %s type button\n", o.name); break;
      case OptionType::kString:
        out.Print("option name %s type string default %s\n", o.name, kEmptyText);
        break;
    }
  }
}

void UciProtocol::SetOption() {
  // A refused line changes nothing: it does not even stop a search under way.
  OptionRequest request;
  int64_t requested = 0;
  if (!ReadRequest(*this, request) || !ReadValue(request, output, requested)) return;
  const UciOption& o = *request.option;
  if (o.type == OptionType::kString) {
    engine.Stop();  // options change only while no search runs
    o.applyText(*this, request.value == kEmptyText ? std::string() : request.value);
    return;
  }
  const int64_t clamped = requested < o.min ? o.min : requested > o.max ? o.max : requested;
  engine.Stop();  // options change only while no search runs
  const int inUse = o.apply(*this, int(clamped));
  // Silent when the value asked for is the value in use; otherwise say what it is.
  if (o.type == OptionType::kSpin && inUse != requested)
    output.Print("info string %s: %d%s\n", o.name, inUse, o.unit);
}
