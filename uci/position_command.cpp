// The position, ucinewgame and setoption commands.
#include <cctype>
#include <cstring>

#include "board/move_text.h"
#include "search/thread_pool.h"
#include "search/search_worker.h"
#include "uci/go_command.h"
#include "uci/time_manager.h"
#include "uci/search_thread.h"
#include "board/output.h"
#include "uci/uci.h"

namespace {

// Position text: a FEN holds at most 71 placement characters, the side, four castling
// letters, an en-passant square and two counters, far below this; only longer junk is cut.
enum { kPositionTextSize = 256 };
// Option name and value: at most 127 characters are kept.
enum { kOptionSize = 128 };

const char* const kStartposFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// The set-up of the game board done by position and ucinewgame.
void SetUpGamePosition(const char* text) {
  Position& d = gSearch.gamePosition;
  d.sideToMove = kWhite;
  d.SetFen(text);
  d.GenerateLegal();
  StartGameKeys(d.GetHash());
  gSearch.stop.store(1, std::memory_order_relaxed);
}

// Appends s to the text buffer, cutting at its size.
void AppendText(char* buf, const char* s) {
  size_t n = strlen(buf);
  while (*s && n < kPositionTextSize - 1) buf[n++] = *s++;
  buf[n] = 0;
}

// Copies at most size - 1 characters of src (nothing for a null src) and terminates dst.
void Copy(char* dst, const char* src, size_t size) {
  size_t n = 0;
  if (src)
    for (; src[n] && n < size - 1; ++n) dst[n] = src[n];
  dst[n] = 0;
}

// The next word of the line, skipping the empty tokens of repeated separators.
const char* NextWord(UciProtocol& uci) {
  const char* t;
  while ((t = uci.NextToken()) != nullptr && t[0] == 0) {
  }
  return t;
}

}  // namespace

void UciProtocol::PositionCommand() {
  WaitForIdleSearch();
  char text[kPositionTextSize] = "";
  int32_t keptRule50 = -1;  // the game board's clock when the moves continue from it
  const char* t = NextWord(*this);
  const char* p;
  if (t && strcmp(t, "startpos") == 0) {
    AppendText(text, kStartposFen);
    p = NextWord(*this);
  } else if (t && strcmp(t, "fen") == 0) {
    // Up to six fields; "moves" is never one, so a shorter FEN may be followed by its moves.
    p = nullptr;
    for (int i = 0; i < 6; ++i) {
      const char* field = NextWord(*this);
      if (field && strcmp(field, "moves") == 0) {
        p = field;
        break;
      }
      if (i > 0) AppendText(text, " ");
      if (field) AppendText(text, field);
    }
    if (!p) p = NextWord(*this);
  } else {
    AppendText(text, gSearch.gamePosition.GetFen());
    keptRule50 = gSearch.gamePosition.rule50;  // the text carries no half-move clock
    p = t;
  }

  SetUpGamePosition(kStartFen);
  Position& d = gSearch.gamePosition;
  d.SetFen(text);
  if (keptRule50 >= 0) d.rule50 = keptRule50;
  StartGameKeys(d.GetHash());
  unplayableReason = d.UnplayableReason();

  if (!p) p = NextWord(*this);
  if (p && strcmp(p, "moves") == 0) {
    // Moves are played up to the first that is not legal: the ones after it belong to
    // another position than the board would have. The rest of the line is dropped.
    const char* m;
    bool keepPlaying = unplayableReason == nullptr;  // no move is tried on a board the generator cannot trust
    while ((m = NextWord(*this)) != nullptr) {
      if (!keepPlaying) continue;
      if (gSearch.PlayMoveText(m) == -1) {
        LogPrint("Error en Movimiento %s\n", m);
        Print("info string illegal move %s\n", m);
        keepPlaying = false;
      }
    }
  }
  gSearch.searchPosition.SetFen(d.GetFen());
  gSearch.searchPosition.rule50 = d.rule50;
  if (unplayableReason) Print("info string position not playable: %s\n", unplayableReason);
}

void UciProtocol::NewGame() {
  ready = 0;
  WaitForIdleSearch();
  SetUpGamePosition(kStartFen);
  unplayableReason = nullptr;
  gSearch.hashTable.Clear();
  ready = 1;
}

void UciProtocol::SetOption() {
  WaitForIdleSearch();
  const char* t = NextWord(*this);
  if (!t || strcmp(t, "name") != 0) return;
  char name[kOptionSize];
  char value[kOptionSize];
  Copy(name, NextWord(*this), kOptionSize);
  Copy(value, NextWord(*this), kOptionSize);
  for (char* s = name; *s; ++s) *s = char(tolower(static_cast<unsigned char>(*s)));
  for (char* s = value; *s; ++s) *s = char(tolower(static_cast<unsigned char>(*s)));
  if (strcmp(value, "value") == 0) Copy(value, NextWord(*this), kOptionSize);

  if (strcmp(name, "clear") == 0 && strcmp(value, "hash") == 0) {
    gSearch.hashTable.Clear();
  } else if (strcmp(name, "hash") == 0) {
    const int requestedMb = ParseInt(value);
    const int inUseMb = gSearch.hashTable.Resize(requestedMb);
    // Silent when the size asked for is the size in use; otherwise say what it is.
    if (inUseMb != requestedMb) Print("info string Hash: %d MB\n", inUseMb);
  } else if (strcmp(name, "threads") == 0 || strcmp(name, "multipv") == 0) {
    // Out of range is clamped; the search thread is idle, and so are the helpers.
    if (!value[0]) return;
    int v = ParseInt(value);
    if (strcmp(name, "threads") == 0) {
      SetThreadCount(v < 1 ? 1 : v > kMaxThreads ? int(kMaxThreads) : v);
    } else {
      gSearch.multiPV = v < 1 ? 1 : v > kMaxMultiPv ? int(kMaxMultiPv) : v;
    }
  } else if (strcmp(name, "move") == 0 && strcmp(value, "overhead") == 0) {
    // Two words of name: the value comes after them. Out of range is clamped.
    char keyword[kOptionSize];
    Copy(keyword, NextWord(*this), kOptionSize);
    for (char* s = keyword; *s; ++s) *s = char(tolower(static_cast<unsigned char>(*s)));
    const char* numberText = keyword;
    if (strcmp(keyword, "value") == 0) numberText = NextWord(*this);
    if (!numberText || !numberText[0]) return;
    const int v = ParseInt(numberText);
    moveOverhead = v < kOverheadMin ? kOverheadMin : v > kOverheadMax ? kOverheadMax : v;
  }
}
