// Training data from self-play: games searched to a fixed node count per move, from the
// balanced openings plus a few random plies, one line per kept position.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct DatagenOptions {
  int games = 100;
  int threads = 1;
  uint64_t nodes = 6000;  // per move
  uint64_t seed = 1;
  int randomPlies = 4;   // after the opening
  int hashMb = 8;        // each game's own table
  bool progress = true;  // a progress line on stderr every few seconds
};

struct DatagenResult {
  int games = 0;           // games played to the end
  int discarded = 0;       // openings left unplayed: lopsided or over after the random plies
  uint64_t positions = 0;  // lines written
  double seconds = 0;
};

// Plays options.games games over options.threads threads and writes the kept positions of
// each game to out, in game order, as "FEN | score | result": the search score in centipawns
// and the game result (1.0, 0.5 or 0.0), both from White's side. Left out: positions in
// check, with a mate score, or whose best move is a capture or a promotion. The same options
// write the same file whatever the thread count.
DatagenResult GenerateData(const DatagenOptions& options, const std::vector<std::string>& openings,
                           FILE* out);

// One game (game number index of the seed) played on the calling thread; its lines are
// appended to text. Answers false when the opening was left unplayed.
bool PlayDataGame(const DatagenOptions& options, const std::vector<std::string>& openings,
                  int index, std::string& text, uint64_t& positions);
