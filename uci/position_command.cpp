// The position, ucinewgame and setoption commands.
#include <strings.h>

#include <cctype>
#include <cstring>

#include "search/engine.h"
#include "uci/go_command.h"
#include "uci/uci.h"

namespace {

// Position text: a FEN holds at most 71 placement characters, the side, four castling
// letters, an en-passant square and two counters, far below this; only longer junk is cut.
enum { kPositionTextSize = 256 };
// Option name and value: at most 127 characters are kept.
enum { kOptionSize = 128 };

const char* const kStartposFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// The set-up of the game board done by position and ucinewgame.
void SetUpGamePosition(Engine& engine, const char* text) { engine.game.SetUp(text); }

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

// Copies the third field of a FEN text (the castling field) into field, cut to its size.
void CopyCastlingField(const char* fen, char* field, size_t size) {
  const char* p = fen;
  for (int i = 0; i < 2; ++i) {
    while (*p && *p != ' ') ++p;
    while (*p == ' ') ++p;
  }
  size_t n = 0;
  for (; p[n] && p[n] != ' ' && n < size - 1; ++n) field[n] = p[n];
  field[n] = 0;
}

}  // namespace

void UciProtocol::PositionCommand() {
  engine.Stop();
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
    AppendText(text, engine.game.position.GetFen());
    keptRule50 = engine.game.position.rule50;  // the text carries no half-move clock
    p = t;
  }

  // A castling field that grants no right it names leaves the game as it was.
  {
    Position probe;
    if (!probe.SetFen(text)) {
      char field[kPositionTextSize];
      CopyCastlingField(text, field, sizeof field);
      engine.output.Print("info string bad castling field %s\n", field);
      while (NextWord(*this) != nullptr) {
      }
      return;
    }
  }
  SetUpGamePosition(engine, kStartFen);
  Position& d = engine.game.position;
  d.SetFen(text);
  if (keptRule50 >= 0) d.rule50 = keptRule50;
  engine.game.keys.Start(d.GetHash());
  unplayableReason = d.UnplayableReason();

  if (!p) p = NextWord(*this);
  if (p && strcmp(p, "moves") == 0) {
    // Moves are played up to the first that is not legal: the ones after it belong to
    // another position than the board would have. The rest of the line is dropped.
    const char* m;
    bool keepPlaying =
        unplayableReason == nullptr;  // no move is tried on a board the generator cannot trust
    while ((m = NextWord(*this)) != nullptr) {
      if (!keepPlaying) continue;
      if (engine.game.PlayMoveText(m) == -1) {
        engine.output.LogPrint("Error en Movimiento %s\n", m);
        engine.output.Print("info string illegal move %s\n", m);
        keepPlaying = false;
      }
    }
  }
  if (unplayableReason)
    engine.output.Print("info string position not playable: %s\n", unplayableReason);
}

void UciProtocol::NewGame() {
  ready = 0;
  engine.Stop();
  SetUpGamePosition(engine, kStartFen);
  unplayableReason = nullptr;
  engine.NewGame();
  ready = 1;
}

void UciProtocol::SetOption() {
  engine.Stop();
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
    engine.table.Clear();
  } else if (strcmp(name, "hash") == 0) {
    const int requestedMb = ParseInt(value);
    const int inUseMb = engine.SetHash(requestedMb);
    // Silent when the size asked for is the size in use; otherwise say what it is.
    if (inUseMb != requestedMb) engine.output.Print("info string Hash: %d MB\n", inUseMb);
  } else if (strcmp(name, "threads") == 0 || strcmp(name, "multipv") == 0) {
    // Out of range is clamped; the search thread is idle, and so are the helpers.
    if (!value[0]) return;
    int v = ParseInt(value);
    if (strcmp(name, "threads") == 0) {
      engine.SetThreads(v < 1 ? 1 : v > kMaxThreads ? int(kMaxThreads) : v);
    } else {
      engine.SetMultiPv(v < 1 ? 1 : v > kMaxMultiPv ? int(kMaxMultiPv) : v);
    }
  } else if (strcmp(name, "uci_chess960") == 0) {
    // The game board carries the setting; the search copies it with the position, and a
    // position already set up writes and reads its castlings the new way from now on.
    if (strcasecmp(value, "true") == 0 || strcasecmp(value, "false") == 0) {
      Position& d = engine.game.position;
      d.chess960 = strcasecmp(value, "true") == 0;
      if (!unplayableReason) d.GenerateLegal();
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
    engine.moveOverhead = v < kOverheadMin ? kOverheadMin : v > kOverheadMax ? kOverheadMax : v;
  }
}
