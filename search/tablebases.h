// Syzygy endgame tables, probed through Fathom (Debian's libfathom): the win-draw-loss (WDL)
// tables in the search, the distance-to-zero (DTZ) tables at the root.
//
// Fathom keeps the tables it loaded in state of its own, one for the whole process: a load
// replaces the tables that every engine of the process probes. This build of Fathom cannot load
// again after releasing its tables, nor probe safely after a load that found none, so tables
// here are only ever replaced by others, never released (they stay mapped until the process
// ends), and an object whose last load found no table probes nothing. Load only while no search
// of any engine of the process runs. Probes may come from any thread: each one (the WDL probe
// and the root's) holds one lock of the process, since Fathom maps a table on the first probe
// that reaches it and takes no lock itself.
#pragma once
#include <string>
#include <vector>

#include "board/position.h"
#include "board/types.h"
#include "search/transposition_table.h"

// What the tables give a position for its side to move, in Fathom's order: a loss, a loss that
// the fifty-move rule turns into a draw (blessed), a draw, a win that the rule turns into a draw
// (cursed), a win.
enum TablebaseResult : int {
  kTablebaseLoss = 0,
  kTablebaseBlessedLoss = 1,
  kTablebaseDraw = 2,
  kTablebaseCursedWin = 3,
  kTablebaseWin = 4
};

// The most pieces of a table Fathom can probe.
enum { kMaxTablePieces = 7 };

// Whether a table file of that name is one: "K" and up to five of QRBNP, "v", "K" and up to
// five more, 3 to kMaxTablePieces pieces in all, then ".rtbw" (WDL) or ".rtbz" (DTZ). Sets its
// piece count and whether it is a WDL table.
bool ReadTablebaseName(const std::string& name, int& pieces, bool& wdl);
// What is wrong with a table file, or "" when nothing is: not a regular file, unreadable, a
// size no whole table file has (16 more than a multiple of 64), or not starting with the four
// bytes that mark a table of its kind.
std::string TablebaseFileProblem(const std::string& path, bool wdl);

// The search's score of a position the WDL tables give as result for its side to move, at ply
// plies from the root (search/score.h): a win kTbWin - ply, a loss its negation, a draw 0; a
// cursed win and a blessed loss +-kTbCursedWin with useRule50, a win and a loss without. Bound
// gets what the score is of the position's value: a win's a lower bound (a mate is worth more),
// a loss's an upper one, a draw's exact.
int TablebaseScore(TablebaseResult result, int ply, bool useRule50, Bound& bound);
// How a root move ranks (higher is better) by the outcome it leads to and the plies from the
// root to the next capture or pawn move (0 to 4095): by outcome, wins (cursed ones too) by the
// fewest plies, losses (blessed ones too) by the most. With useRule50 false a cursed win ranks
// as a win and a blessed loss as a loss.
int RootMoveRank(TablebaseResult outcome, int plies, bool useRule50);

// Pieces on the board, and whether a castling right remains: the tables hold positions of
// both sides' pieces without castling rights.
int PieceCount(const Position& pos);
bool HasCastlingRight(const Position& pos);

// How the search uses the tables: the Syzygy options.
struct TablebaseSettings {
  // Below the root, a position with as many pieces as the probe limit is probed only at this
  // remaining depth or more (one with fewer at any depth): SyzygyProbeDepth.
  int probeDepth = 1;
  // Whether a win the fifty-move rule spoils, and a loss it saves, count as draws:
  // Syzygy50MoveRule.
  bool useRule50 = true;
  // The most pieces of a position probed (and of the largest table loaded): SyzygyProbeLimit.
  int probeLimit = kMaxTablePieces;
};

class Tablebases {
 public:
  // Loads the tables of the folders named in paths (separated by ':'; empty names are
  // skipped), replacing those loaded before. A folder that does not exist, is no folder,
  // cannot be read or holds no table file is left out, and so is one that holds a table file
  // TablebaseFileProblem finds fault with: each gets a line in messages, and a last line says how
  // many tables are in use and their largest piece count. An empty paths turns the tables off.
  void Load(const std::string& paths, std::vector<std::string>& messages);
  // The most pieces of a loaded table: 0 when none is loaded (the probes are then never
  // asked).
  int Largest() const { return largest; }

  // The WDL result of a position for its side to move; false when no loaded table holds it.
  // Only for a position with no castling right, a zero rule50 counter and at most Largest()
  // pieces. Thread safe; allocates nothing.
  bool ProbeWdl(const Position& pos, TablebaseResult& result) const;

  // The moves of candidates (legal moves of pos, at most kMaxMoves) that the DTZ tables rank
  // best, into kept; answers how many (0 when the tables do not hold the position or a probe
  // fails: the root is then searched as it is). The best are, by the outcome after the move,
  // wins first, then cursed wins, draws, blessed losses and losses; among wins (and cursed
  // wins) those with the fewest plies to the next capture or pawn move, among losses (and
  // blessed losses) those with the most. The rule50 counter counts: a win that cannot be
  // converted before the fifty-move rule is a cursed win. With useRule50 false a cursed win
  // counts as a win and a blessed loss as a loss.
  int RootMoves(const Position& pos, bool useRule50, const Move* candidates, int count,
                Move* kept) const;

 private:
  int largest = 0;
};
