// The search's report lines as the end-to-end tests read them, field by field:
// "info depth D seldepth S [multipv I] score cp|mate X [wdl W D L] nodes N nps P hashfull H tbhits
// B time T [pv M1 M2 ...]", one blank between words, none at the end, pv last.
#pragma once
#include <string>
#include <vector>

namespace reporttest {

struct ReportLine {
  int depth = 0, selDepth = 0;
  int multipv = 0;    // 0: the line has no multipv field
  std::string score;  // "cp 31", "mate -2"
  bool hasWdl = false;
  int wdl[3] = {};  // win, draw, loss per mille, when the line has the field
  unsigned long long nodes = 0, nps = 0, time = 0;
  int hashfull = -1;
  unsigned long long tbhits = 0;
  std::string pv;  // the moves after "pv", "" without the field
};

// The words of a line split at each blank: two blanks in a row or one at an end give an
// empty word.
inline std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t blank; (blank = line.find(' ', start)) != std::string::npos; start = blank + 1)
    words.push_back(line.substr(start, blank - start));
  words.push_back(line.substr(start));
  return words;
}

inline bool IsNumber(const std::string& w, bool mayBeNegative = false) {
  const size_t first = mayBeNegative && !w.empty() && w[0] == '-' ? 1 : 0;
  return w.size() > first && w.find_first_not_of("0123456789", first) == std::string::npos;
}

// A move in coordinate text: from, to and a promotion letter.
inline bool IsMoveText(const std::string& m) {
  if (m.size() != 4 && m.size() != 5) return false;
  for (size_t i = 0; i < 4; ++i)
    if (m[i] < (i % 2 ? '1' : 'a') || m[i] > (i % 2 ? '8' : 'h')) return false;
  return m.size() == 4 || std::string("nbrq").find(m[4]) != std::string::npos;
}

// "info depth D", the announcement of an iteration.
inline bool IsProgressLine(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  return w.size() == 3 && w[0] == "info" && w[1] == "depth" && IsNumber(w[2]);
}

inline bool ReadReportLine(const std::string& line, ReportLine* r) {
  const std::vector<std::string> w = Words(line);
  size_t i = 0;
  auto word = [&w, &i](const char* expected) { return i < w.size() && w[i++] == expected; };
  auto number = [&w, &i](bool mayBeNegative = false) {
    return i < w.size() && IsNumber(w[i++], mayBeNegative);
  };
  if (!word("info") || !word("depth") || !number()) return false;
  r->depth = std::stoi(w[i - 1]);
  if (!word("seldepth") || !number()) return false;
  r->selDepth = std::stoi(w[i - 1]);
  r->multipv = 0;
  if (i < w.size() && w[i] == "multipv") {
    ++i;
    if (!number()) return false;
    r->multipv = std::stoi(w[i - 1]);
  }
  if (!word("score") || i >= w.size() || (w[i] != "cp" && w[i] != "mate")) return false;
  ++i;
  if (!number(true)) return false;
  r->score = w[i - 2] + " " + w[i - 1];
  r->hasWdl = i < w.size() && w[i] == "wdl";
  if (r->hasWdl) {
    ++i;
    for (int k = 0; k < 3; ++k) {
      if (!number()) return false;
      r->wdl[k] = std::stoi(w[i - 1]);
    }
  }
  if (!word("nodes") || !number()) return false;
  r->nodes = std::stoull(w[i - 1]);
  if (!word("nps") || !number()) return false;
  r->nps = std::stoull(w[i - 1]);
  if (!word("hashfull") || !number()) return false;
  r->hashfull = std::stoi(w[i - 1]);
  if (!word("tbhits") || !number()) return false;
  r->tbhits = std::stoull(w[i - 1]);
  if (!word("time") || !number()) return false;
  r->time = std::stoull(w[i - 1]);
  r->pv.clear();
  if (i == w.size()) return true;
  if (!word("pv") || i == w.size()) return false;
  for (size_t first = i; i < w.size(); ++i) {
    if (!IsMoveText(w[i])) return false;
    r->pv += (i > first ? " " : "") + w[i];
  }
  return true;
}

// The line without its nps and time fields, which differ from run to run.
inline std::string WithoutTimes(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  std::string kept;
  for (size_t i = 0; i < w.size(); ++i) {
    if ((w[i] == "nps" || w[i] == "time") && i + 1 < w.size() && IsNumber(w[i + 1])) {
      ++i;
      continue;
    }
    kept += (kept.empty() ? "" : " ") + w[i];
  }
  return kept;
}

}  // namespace reporttest
