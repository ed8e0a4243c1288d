// The protocol's text of the search's reports: the info line's fields and their order, mate
// scores in moves, table wins in centipawns, the pv field (castlings in the mode's text), the
// bestmove line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/move_text.h"
#include "board/position.h"
#include "fixtures.h"
#include "search/score.h"
#include "search/wdl_model.h"
#include "search_helpers.h"
#include "uci/report_printer.h"

namespace {

std::string Text(const IterationReport& r, bool showWdl = false) {
  char text[kReportLineSize];
  FormatIterationReport(r, showWdl, text, sizeof text);
  return text;
}

std::string Text(const BestMove& answer) {
  char text[kReportLineSize];
  FormatBestMove(answer, text, sizeof text);
  return text;
}

IterationReport Report(int depth, int multiPv, int score, uint64_t nodes, int64_t ms,
                       const char* pv, uint64_t tbHits = 0) {
  IterationReport r;
  r.depth = depth;
  r.selDepth = 9;
  r.multiPv = multiPv;
  r.score = score;
  r.nodes = nodes;
  r.timeMs = ms;
  r.nps = nodes * 1000 / uint64_t(ms);
  r.hashFull = 17;
  r.tbHits = tbHits;
  r.pv = search::LineFromText(fix::kStart, pv);
  return r;
}

TEST(ReportText, InfoLines) {
  const struct {
    IterationReport report;
    const char* line;
  } cases[] = {
      {Report(5, 0, 31, 1500, 3, "e2e4 e7e5"),
       "info depth 5 seldepth 9 score cp 31 nodes 1500 nps 500000 hashfull 17 tbhits 0 time 3 pv "
       "e2e4 "
       "e7e5"},
      {Report(5, 0, -12, 3000000, 1500, "e2e4 e7e5"),
       "info depth 5 seldepth 9 score cp -12 nodes 3000000 nps 2000000 hashfull 17 tbhits 0 time "
       "1500 pv "
       "e2e4 e7e5"},
      {Report(6, 0, 29998, 700, 1, "e2e4 e7e5"),  // mate in 1 move: 2 plies
       "info depth 6 seldepth 9 score mate 1 nodes 700 nps 700000 hashfull 17 tbhits 0 time 1 pv "
       "e2e4 "
       "e7e5"},
      {Report(6, 0, 29996, 10, 10, "e2e4 e7e5"),
       "info depth 6 seldepth 9 score mate 2 nodes 10 nps 1000 hashfull 17 tbhits 0 time 10 pv "
       "e2e4 e7e5"},
      {Report(6, 0, -29997, 10, 10, "e2e4 e7e5"),  // mated in 1 move: 3 plies, halved down
       "info depth 6 seldepth 9 score mate -1 nodes 10 nps 1000 hashfull 17 tbhits 0 time 10 pv "
       "e2e4 "
       "e7e5"},
      {Report(6, 0, kMinReportedMate - 1, 10, 10, "e2e4 e7e5"),  // a mate too far: centipawns
       "info depth 6 seldepth 9 score cp 29949 nodes 10 nps 1000 hashfull 17 tbhits 0 time 10 pv "
       "e2e4 "
       "e7e5"},
      {Report(6, 0, -kMinReportedMate, 10, 10, "e2e4"),
       "info depth 6 seldepth 9 score mate -25 nodes 10 nps 1000 hashfull 17 tbhits 0 time 10 pv "
       "e2e4"},
      // No move to show: no pv field at all (mated or stalemated root).
      {Report(6, 0, -29999, 10, 10, ""),
       "info depth 6 seldepth 9 score mate 0 nodes 10 nps 1000 hashfull 17 tbhits 0 time 10"},
      {Report(6, 0, 0, 10, 10, ""),
       "info depth 6 seldepth 9 score cp 0 nodes 10 nps 1000 hashfull 17 tbhits 0 time 10"},
      // Counts beyond 32 bits keep their digits.
      {Report(7, 0, 5, 6000000000ull, 3000, "e2e4 e7e5"),
       "info depth 7 seldepth 9 score cp 5 nodes 6000000000 nps 2000000000 hashfull 17 tbhits 0 "
       "time 3000 "
       "pv e2e4 e7e5"},
      // Table hits after the hash fill; a table win is centipawns, no mate.
      {Report(9, 0, kTbWin - 3, 20, 10, "e2e4 e7e5", 5000000000ull),
       "info depth 9 seldepth 9 score cp 24997 nodes 20 nps 2000 hashfull 17 tbhits 5000000000 "
       "time 10 pv e2e4 e7e5"},
      // A MultiPV line names its number after the selective depth.
      {Report(8, 3, 44, 20, 10, "g1f3 g8f6 c2c4"),
       "info depth 8 seldepth 9 multipv 3 score cp 44 nodes 20 nps 2000 hashfull 17 tbhits 0 time "
       "10 pv "
       "g1f3 g8f6 c2c4"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.report), c.line);
}

// The wdl field comes right after the score, only when asked for; mates are certain.
TEST(ReportText, WdlField) {
  IterationReport even = Report(6, 0, 0, 10, 10, "e2e4");
  even.material = 78;
  const WinDrawLoss chances = WdlOfScore(0, 78);
  EXPECT_EQ(chances.win, chances.loss);
  const struct {
    IterationReport report;
    bool showWdl;
    const char* line;
  } cases[] = {
      {even, false,
       "info depth 6 seldepth 9 score cp 0 nodes 10 nps 1000 hashfull 17 tbhits 0 time 10 pv e2e4"},
      {Report(6, 0, 29998, 10, 10, "e2e4"), true,
       "info depth 6 seldepth 9 score mate 1 wdl 1000 0 0 nodes 10 nps 1000 hashfull 17 tbhits 0 "
       "time 10 pv e2e4"},
      {Report(6, 2, -29999, 10, 10, ""), true,
       "info depth 6 seldepth 9 multipv 2 score mate 0 wdl 0 0 1000 nodes 10 nps 1000 hashfull 17 "
       "tbhits 0 time 10"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.report, c.showWdl), c.line);
  char field[40];
  snprintf(field, sizeof field, "score cp 0 wdl %d %d %d nodes", chances.win, chances.draw,
           chances.loss);
  EXPECT_NE(Text(even, true).find(field), std::string::npos) << Text(even, true);
}

// The longest line there can be, a pv of kMaxPly promotions, is printed whole.
TEST(ReportText, LongestLineFits) {
  IterationReport r = Report(kMaxPly, 1, -kMate + 1, 18446744073709551615ull, 1, "");
  const Move promotion = u32(52 | 60 << 6 | u32(kQueen) << 12 | u32(kPawn) << 20);  // e7e8q
  for (int i = 0; i < kMaxPly; i++) r.pv.moves[r.pv.length++] = promotion;
  const std::string text = Text(r);
  std::string moves;
  for (int i = 0; i < kMaxPly; i++) moves += " e7e8q";
  EXPECT_EQ(text.substr(text.size() - moves.size() - 3), " pv" + moves);
  EXPECT_LT(text.size(), size_t(kReportLineSize));
  const std::string withWdl = Text(r, true);
  EXPECT_EQ(withWdl.substr(withWdl.size() - moves.size() - 3), " pv" + moves);
  EXPECT_LT(withWdl.size(), size_t(kReportLineSize));
}

// A castling in a line or an answer is written as the position's mode writes it.
TEST(ReportText, CastlingInTheModesText) {
  const char* const fen = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
  for (const bool chess960 : {false, true}) {
    Position d;
    d.chess960 = chess960;
    d.SetFen(fen);
    d.GenerateLegal();
    IterationReport r = Report(5, 0, 10, 100, 1, "");
    const Move castling = ParseMoveText(d, "e1g1");
    ASSERT_NE(castling.word, 0u);
    d.DoMove(castling);
    d.GenerateLegal();
    const Move reply = ParseMoveText(d, "e8c8");
    ASSERT_NE(reply.word, 0u);
    r.pv.moves[r.pv.length++] = castling;
    r.pv.moves[r.pv.length++] = reply;
    const std::string line = Text(r);
    const std::string pv = line.substr(line.find(" pv "));
    EXPECT_EQ(pv, chess960 ? " pv e1h1 e8a8" : " pv e1g1 e8c8");
    EXPECT_EQ(Text(BestMove{castling, reply}),
              chess960 ? "bestmove e1h1 ponder e8a8" : "bestmove e1g1 ponder e8c8");
  }
}

TEST(ReportText, BestMoveLines) {
  const Position start = [] {
    Position d;
    d.SetFen(fix::kStart);
    d.GenerateLegal();
    return d;
  }();
  const Move e2e4 = ParseMoveText(start, "e2e4"), g1f3 = ParseMoveText(start, "g1f3");
  EXPECT_EQ(Text(BestMove{e2e4, g1f3}), "bestmove e2e4 ponder g1f3");
  EXPECT_EQ(Text(BestMove{e2e4, Move()}), "bestmove e2e4");
  EXPECT_EQ(Text(BestMove()), "bestmove 0000");
  EXPECT_EQ(Text(BestMove{Move(), g1f3}), "bestmove 0000");  // no reply to no move
}

}  // namespace
