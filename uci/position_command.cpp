// The position and ucinewgame commands.
#include <cstring>
#include <string>

#include "board/fen_refusal.h"
#include "search/engine.h"
#include "uci/uci.h"

namespace {

// The set-up of the game board done by position and ucinewgame.
void SetUpGamePosition(Engine& engine, const char* text) { engine.game.SetUp(text); }

}  // namespace

void UciProtocol::PositionCommand() {
  // The line is read and checked whole first: a refused one changes nothing, and does not
  // stop a search under way.
  std::string fen;             // the position to set up; empty: the game board's own
  const char* next = nullptr;  // the word after the position
  const char* word = NextWord();
  if (word && strcmp(word, "startpos") == 0) {
    fen = kStartFen;
    next = NextWord();
  } else if (word && strcmp(word, "fen") == 0) {
    // Up to six fields; "moves" is never one, so a shorter FEN may be followed by its moves.
    for (int i = 0; i < kFenTrailing; ++i) {
      next = NextWord();
      if (!next || strcmp(next, "moves") == 0) break;
      fen += (i > 0 ? " " : "") + std::string(next);
      next = nullptr;
    }
    if (!next) next = NextWord();
    const std::string refusal = fen.empty() ? "position fen: no FEN given" : FenRefusal(fen);
    if (!refusal.empty()) {
      output.Print("info string %s\n", refusal.c_str());
      SkipRestOfLine();
      return;
    }
  } else if (word && strcmp(word, "moves") != 0) {
    output.Print("info string position: startpos, fen or moves expected, not %s\n", word);
    SkipRestOfLine();
    return;
  } else {
    next = word;  // "moves ..." or nothing: the moves continue from the game board
  }
  if (next && strcmp(next, "moves") != 0) {
    output.Print("info string position: moves expected, not %s\n", next);
    SkipRestOfLine();
    return;
  }

  engine.Stop();
  int32_t keptRule50 = -1;  // the game board's clock when the moves continue from it
  if (fen.empty()) {
    fen = engine.game.position.GetFen();
    keptRule50 = engine.game.position.rule50;  // the text carries no half-move clock
  }
  SetUpGamePosition(engine, kStartFen);
  Position& board = engine.game.position;
  board.SetFen(fen.c_str());
  if (keptRule50 >= 0) board.rule50 = keptRule50;
  engine.game.keys.Start(board.GetHash());
  unplayableReason = board.UnplayableReason();

  if (next) {
    // Moves are played up to the first that is not legal: the ones after it belong to
    // another position than the board would have. The rest of the line is dropped.
    const char* moveText;
    bool keepPlaying =
        unplayableReason == nullptr;  // no move is tried on a board the generator cannot trust
    while ((moveText = NextWord()) != nullptr) {
      if (!keepPlaying) continue;
      if (engine.game.PlayMoveText(moveText) == -1) {
        output.Print("info string illegal move %s\n", moveText);
        keepPlaying = false;
      }
    }
  }
  if (unplayableReason) output.Print("info string position not playable: %s\n", unplayableReason);
}

void UciProtocol::NewGame() {
  engine.Stop();
  SetUpGamePosition(engine, kStartFen);
  unplayableReason = nullptr;
  engine.NewGame();
}
