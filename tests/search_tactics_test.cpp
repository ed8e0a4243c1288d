// Tactics sanity: positions with a forced win from Fred Reinfeld, "Win at Chess" (1958), in
// the FEN form of the public "WAC" EPD test suite (the id is the problem number). Each FEN
// and best move was confirmed with Debian's stockfish ("go depth 18" gives the same best
// move, with a mate or a clearly winning score). The engine must find at least 90% of them
// at a fixed depth: 8 with the hand-written evaluation, 9 with the built-in net (which finds
// 35 of the 40 at depth 8).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "search_helpers.h"

namespace {

class SearchTactics : public search::EngineTest {};

struct Tactic {
  const char* fen;
  const char* best;  // coordinate text of the known winning move
  const char* id;
};

const Tactic kTactics[] = {
    {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -", "g3g6", "WAC.001"},         // Qg6
    {"5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - -", "e3g3", "WAC.003"},         // Rg3
    {"r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - -", "h6h7", "WAC.004"},          // Qxh7+
    {"5k2/6pp/p1qN4/1p1p4/3P4/2PKP2Q/PP3r2/3R4 b - -", "c6c4", "WAC.005"},                  // Qc4+
    {"7k/p7/1R5K/6r1/6p1/6P1/8/8 w - -", "b6b7", "WAC.006"},                                // Rb7
    {"rnbqkb1r/pppp1ppp/8/4P3/6n1/7P/PPPNPPP1/R1BQKBNR b KQkq -", "g4e3", "WAC.007"},       // Ne3
    {"r4q1k/p2bR1rp/2p2Q1N/5p2/5p2/2P5/PP3PPP/R5K1 w - -", "e7f7", "WAC.008"},              // Rf7
    {"3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - -", "d6h2", "WAC.009"},           // Bh2+
    {"2br2k1/2q3rn/p2NppQ1/2p1P3/Pp5R/4P3/1P3PPP/3R2K1 w - -", "h4h7", "WAC.010"},          // Rxh7
    {"r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq -", "f3c6", "WAC.011"},       // Bxc6
    {"4k1r1/2p3r1/1pR1p3/3pP2p/3P2qP/P4N2/1PQ4P/5R1K b - -", "g4f3", "WAC.012"},            // Qxf3+
    {"5rk1/pp4p1/2n1p2p/2Npq3/2p5/6P1/P3P1BP/R4Q1K w - -", "f1f8", "WAC.013"},              // Qxf8+
    {"r2rb1k1/pp1q1p1p/2n1p1p1/2bp4/5P2/PP1BPR1Q/1BPN2PP/R5K1 w - -", "h3h7", "WAC.014"},   // Qxh7+
    {"1R6/1brk2p1/4p2p/p1P1Pp2/P7/6P1/1P4P1/2R3K1 w - -", "b8b7", "WAC.015"},               // Rxb7
    {"r4rk1/ppp2ppp/2n5/2bqp3/8/P2PB3/1PP1NPPP/R2Q1RK1 w - -", "e2c3", "WAC.016"},          // Nc3
    {"1k5r/pppbn1pp/4q1r1/1P3p2/2NPp3/1QP5/P4PPP/R1B1R1K1 w - -", "c4e5", "WAC.017"},       // Ne5
    {"R7/P4k2/8/8/8/8/r7/6K1 w - -", "a8h8", "WAC.018"},                                    // Rh8
    {"r1b2rk1/ppbn1ppp/4p3/1QP4q/3P4/N4N2/5PPP/R1B2RK1 w - -", "c5c6", "WAC.019"},          // c6
    {"r2qkb1r/1ppb1ppp/p7/4p3/P1Q1P3/2P5/5PPP/R1B2KNR b kq -", "d7b5", "WAC.020"},          // Bb5
    {"r3nrk1/2p2p1p/p1p1b1p1/2NpPq2/3R4/P1N1Q3/1PP2PPP/4R1K1 w - -", "g2g4", "WAC.023"},    // g4
    {"6k1/1b1nqpbp/pp4p1/5P2/1PN5/4Q3/P5PP/1B2B1K1 b - -", "g7d4", "WAC.024"},              // Bd4
    {"3r2k1/1p1b1pp1/pq5p/8/3NR3/2PQ3P/PP3PP1/6K1 b - -", "d7f5", "WAC.026"},               // Bf5
    {"7k/pp4np/2p3p1/3pN1q1/3P4/Q7/1r3rPP/2R2RK1 w - -", "a3f8", "WAC.027"},                // Qf8+
    {"1r1r2k1/4pp1p/2p1b1p1/p3R3/RqBP4/4P3/1PQ2PPP/6K1 b - -", "b4e1", "WAC.028"},          // Qe1+
    {"r2q2k1/pp1rbppp/4pn2/2P5/1P3B2/6P1/P3QPBP/1R3RK1 w - -", "c5c6", "WAC.029"},          // c6
    {"1r3r2/4q1kp/b1pp2p1/5p2/pPn1N3/6P1/P3PPBP/2QRR1K1 w - -", "e4d6", "WAC.030"},         // Nxd6
    {"2b3k1/4rrpp/p2p4/2pP2RQ/1pP1Pp1N/1P3P1P/1q6/6RK w - -", "h5h7", "WAC.032"},           // Qxh7+
    {"k4r2/1R4pb/1pQp1n1p/3P4/5p1P/3P2P1/r1q1R2K/8 w - -", "b7b6", "WAC.033"},              // Rxb6+
    {"r1bq1r2/pp4k1/4p2p/3pPp1Q/3N1R1P/2PB4/6P1/6K1 w - -", "f4g4", "WAC.034"},             // Rg4+
    {"6k1/6p1/p7/3Pn3/5p2/4rBqP/P4RP1/5QK1 b - -", "e3e1", "WAC.036"},                      // Re1
    {"r3kr2/1pp4p/1p1p4/7q/4P1n1/2PP2Q1/PP4P1/R1BB2K1 b q -", "h5h1", "WAC.037"},           // Qh1+
    {"r1bqk2r/pppp1ppp/5n2/2b1n3/4P3/1BP3Q1/PP3PPP/RNB1K1NR b KQkq -", "c5f2", "WAC.039"},  // Bxf2+
    {"r3q1kr/ppp5/3p2pQ/8/3PP1b1/5R2/PPP3P1/5RK1 w - -", "f3f8", "WAC.040"},                // Rf8+
    {"8/8/2R5/1p2qp1k/1P2r3/2PQ2P1/5K2/8 w - -", "d3d1", "WAC.041"},                        // Qd1+
    {"rn1qr1k1/1p2np2/2p3p1/8/1pPb4/7Q/PB1P1PP1/2KR1B1R w - -", "h3h8", "WAC.043"},         // Qh8+
    {"3qrbk1/ppp1r2n/3pP2p/3P4/2P4P/1P3Q2/PB6/R4R1K w - -", "f3f7", "WAC.044"},             // Qf7+
    {"r1brnbk1/ppq2pp1/4p2p/4N3/3P4/P1PB1Q2/3B1PPP/R3R1K1 w - -", "e5f7", "WAC.046"},       // Nxf7
    {"8/6pp/3q1p2/3n1k2/1P6/3NQ2P/5PP1/6K1 w - -", "g2g4", "WAC.047"},                      // g4+
    {"1r1r1qk1/p2n1p1p/bp1Pn1pQ/2pNp3/2P2P1N/1P5B/P6P/3R1RK1 w - -", "d5e7", "WAC.048"},    // Ne7+
    {"1b5k/7P/p1p2np1/2P2p2/PP3P2/4RQ1R/q2r3P/6K1 w - -", "e3e8", "WAC.049"},               // Re8+
};

TEST_F(SearchTactics, WinAtChessFoundAtAFixedDepth) {
  const struct {
    bool useNnue;
    int depth;
  } evaluations[] = {{false, 8}, {true, 9}};
  for (const auto& evaluation : evaluations) {
    engine.SetUseNnue(evaluation.useNnue);
    int total = 0, hits = 0;
    std::string misses;
    for (const Tactic& t : kTactics) {
      SetUpGame(t.fen);
      const std::string best = search::BestText(engine.SearchFixedDepth(evaluation.depth).best);
      total++;
      if (best == t.best)
        hits++;
      else
        misses += std::string(" ") + t.id + " (played " + best + ")";
    }
    if (!misses.empty())
      std::printf("tactics missed at depth %d (Use NNUE %d):%s\n", evaluation.depth,
                  evaluation.useNnue, misses.c_str());
    EXPECT_GE(hits * 10, total * 9)
        << hits << " of " << total << " at depth " << evaluation.depth << "; missed:" << misses;
  }
}

}  // namespace
