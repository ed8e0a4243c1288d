// The evaluation tests' position set: the perft positions, positions of random games from
// each, random sparse endings, and kings on every square with pawns in front of them and heavy
// pieces that make open files count. Built once, the same on every platform.
#pragma once
#include <string>
#include <vector>

#include "board/position.h"
#include "eval_helpers.h"
#include "fixtures.h"

namespace evaltest {

// A fixed generator, the same on every platform.
struct Lcg {
  uint64_t x;
  uint32_t Next() {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(x >> 33);
  }
};

// FEN placement of 64 cells (0 = empty), rank 8 first.
inline std::string Placement(const char (&cells)[64]) {
  std::string fen;
  for (int r = 7; r >= 0; --r) {
    int empty = 0;
    for (int f = 0; f < 8; ++f) {
      const char c = cells[r * 8 + f];
      if (!c) {
        ++empty;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += char('0' + empty);
    if (r) fen += '/';
  }
  return fen;
}

inline std::vector<std::string> BuildPositions() {
  std::vector<std::string> v;
  const char* base[] = {fix::kStart, fix::kKiwipete, fix::kPos3,
                        fix::kPos4,  fix::kPos5,     fix::kPos6};
  Lcg g{12345};
  Position d;
  for (const char* f : base) {
    v.push_back(f);
    for (int worker = 0; worker < 30; ++worker) {
      Read(d, f);
      d.GetHash();
      for (int ply = 0; ply < 80; ++ply) {
        d.GenerateLegal();
        if (d.moveCount == 0) break;
        d.DoMove(d.moves[g.Next() % unsigned(d.moveCount)]);
        if (ply % 3 == 0) v.push_back(d.GetFen());
      }
    }
  }
  // Kings and up to four other men, placed at random; only playable positions are kept.
  const char* men = "PPPPNBRQpppppnbrq";
  char cells[64];
  auto freeCell = [&](int lo, int hi) {
    for (;;) {
      int s = lo + int(g.Next() % unsigned(hi - lo));
      if (!cells[s]) return s;
    }
  };
  for (int attempt = 0, n = 0; n < 600 && attempt < 20000; ++attempt) {
    for (char& c : cells) c = 0;
    cells[freeCell(0, 64)] = 'K';
    cells[freeCell(0, 64)] = 'k';
    const int menHere = int(g.Next() % 5);
    for (int i = 0; i < menHere; ++i) {
      const char h = men[g.Next() % 17];
      cells[(h == 'P' || h == 'p') ? freeCell(8, 56) : freeCell(0, 64)] = h;
    }
    const std::string fen = Placement(cells) + (g.Next() % 2 ? " b - -" : " w - -");
    Read(d, fen);
    if (!d.UnplayableReason()) {
      v.push_back(fen);
      ++n;
    }
  }
  // One king on each square in turn, the other anywhere; each side's pawns on some of the
  // squares up to two ranks in front of its own king, and a rook or queen now and then.
  for (int sq = 0; sq < 64; ++sq) {
    for (int testCase = 0, kept = 0; kept < 8 && testCase < 400; ++testCase) {
      for (char& c : cells) c = 0;
      const bool whiteFixed = testCase % 2 == 0;
      const int kw = whiteFixed ? sq : freeCell(0, 64);
      cells[kw] = 'K';
      const int kb = whiteFixed ? freeCell(0, 64) : sq;
      if (cells[kb]) continue;
      cells[kb] = 'k';
      for (int c = 0; c < 2; ++c) {
        const int k = c == 0 ? kw : kb, forward = c == 0 ? 1 : -1;
        for (int df = -1; df <= 1; ++df)
          for (int dr = 1; dr <= 2; ++dr) {
            const int f = (k & 7) + df, r = (k >> 3) + forward * dr;
            if (f < 0 || f > 7 || r < 1 || r > 6 || cells[r * 8 + f] || g.Next() % 3 == 0) continue;
            cells[r * 8 + f] = c == 0 ? 'P' : 'p';
          }
        const char* weightedEnd = c == 0 ? "RQ" : "rq";
        for (int i = 0; i < 2; ++i)
          if (g.Next() % 2) cells[freeCell(0, 64)] = weightedEnd[i];
      }
      const std::string fen = Placement(cells) + (g.Next() % 2 ? " b - -" : " w - -");
      Read(d, fen);
      if (d.UnplayableReason()) continue;
      v.push_back(fen);
      ++kept;
    }
  }
  return v;
}

inline const std::vector<std::string>& AllPositions() {
  static const std::vector<std::string> v = BuildPositions();
  return v;
}

}  // namespace evaltest
