// Why a FEN text cannot be set up, in words.
#include "board/fen_refusal.h"

#include "board/position.h"

namespace {

// The blank-separated field of a text at index (0 = the first).
std::string Field(const std::string& text, int index) {
  size_t start = 0;
  for (; index > 0 && start != std::string::npos; --index) {
    start = text.find(' ', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return "";
  return text.substr(start, text.find(' ', start) - start);
}

}  // namespace

std::string FenRefusal(const std::string& fen) {
  const FenProblem problem = CheckFen(fen.c_str());
  if (problem.reason)
    return std::string("bad ") + kFenFieldNames[problem.field] + " field " +
           Field(fen, problem.field) + ": " + problem.reason;
  Position probe;
  if (!probe.SetFen(fen.c_str()))
    return "bad castling field " + Field(fen, kFenCastling) +
           ": a file letter without that rook, or a king off its home rank";
  return "";
}
