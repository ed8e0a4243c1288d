// Threads and MultiPV through the binary: one thread and one line search exactly as before,
// helper threads come and go between searches, and the lines of a MultiPV search.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "board/diagrama.h"
#include "board/texto.h"
#include "engine_process.h"
#include "fixtures.h"

namespace {

int Ms(int ms) { return EngineProcess::Scale(ms); }

// Coordinate texts of the legal moves of a position.
std::set<std::string> Legales(const char* fen) {
  CDiagrama d;
  d.LeeFen(fen);
  d.GeneraLegales();
  std::set<std::string> r;
  for (int i = 0; i < d.nJugadas; i++) r.insert(TextoJugada(d.jugadas[i]));
  return r;
}

// One report line: its multipv number (0 = none), score and first move.
struct Linea {
  int depth = 0, multipv = 0;
  long long nodes = 0;
  std::string score, primera;
};

// A score as a number that orders like the scores: mates beyond every centipawn value.
int Orden(const std::string& score) {
  const int v = std::stoi(score.substr(score.find(' ') + 1));
  if (score.rfind("mate", 0) != 0) return v;
  return v > 0 ? 1000000 - v : -1000000 - v;
}

bool LeeLinea(const std::string& l, Linea* r) {
  static const std::regex re(
      "info depth (\\d+) seldepth \\d+( multipv (\\d+))? score (cp -?\\d+|mate -?\\d+) nodes "
      "(\\d+) nps \\d+ hashfull \\d+ time \\d+( pv ([a-h][1-8][a-h][1-8][nbrq]?).*)?");
  std::smatch m;
  if (!std::regex_match(l, m, re)) return false;
  r->depth = std::stoi(m[1]);
  r->multipv = m[3].matched ? std::stoi(m[3]) : 0;
  r->score = m[4];
  r->nodes = std::stoll(m[5]);
  r->primera = m[7].matched ? std::string(m[7]) : "";
  return true;
}

class Hilos : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
  }
  // Sends the lines and returns everything up to and including the next bestmove line.
  std::vector<std::string> Busca(const std::string& lineas) {
    e.Send(lineas);
    std::vector<std::string> seen;
    EXPECT_TRUE(e.WaitFor("bestmove", Ms(60000), &seen)) << lineas;
    return seen;
  }
  EngineProcess e;
};

// Threads 1 and MultiPV 1, also after other values, search node for node as the engine with
// its defaults: the same lines, the same counts.
TEST(HilosUnoIgual, OneThreadAndOneLineKeepEveryCount) {
  const char* busqueda = "position startpos moves e2e4 c7c5\ngo depth 9";
  std::vector<std::string> base;
  {
    EngineProcess e;
    e.Send(busqueda);
    ASSERT_TRUE(e.WaitFor("bestmove", Ms(60000), &base));
  }
  const char* antes[] = {
      "setoption name Threads value 1",
      "setoption name Threads value 4\nsetoption name Threads value 1",
      "setoption name MultiPV value 3\nsetoption name MultiPV value 1",
      "setoption name Threads value 3\nsetoption name MultiPV value 2\nposition startpos\n"
      "go depth 3\nsetoption name Threads value 1\nsetoption name MultiPV value 1\nucinewgame",
  };
  for (const char* a : antes) {
    EngineProcess e;
    e.Send(a);
    if (std::string(a).find("go depth") != std::string::npos) {
      ASSERT_TRUE(e.WaitFor("bestmove", Ms(60000)));
    }
    e.Send(busqueda);
    std::vector<std::string> seen;
    ASSERT_TRUE(e.WaitFor("bestmove", Ms(60000), &seen)) << a;
    // The time and nps fields differ from run to run: compare the rest.
    auto sinTiempo = [](std::vector<std::string> v) {
      static const std::regex t(" nps \\d+ hashfull (\\d+) time \\d+");
      for (std::string& l : v) l = std::regex_replace(l, t, " hashfull $1");
      return v;
    };
    EXPECT_EQ(sinTiempo(seen), sinTiempo(base)) << a;
  }
}

// The thread count changes between searches (helpers joined and started anew, out-of-range
// values clamped); every search still answers once, with a legal move.
TEST_F(Hilos, ThreadCountChangesBetweenSearches) {
  const std::set<std::string> legales = Legales(fix::kKiwipete);
  const char* cuentas[] = {"4", "1", "8", "2", "0", "3", "300", "x", "4", "1"};
  for (const char* n : cuentas) {
    for (const char* go : {"go depth 6", "go movetime 50", "go nodes 5000"}) {
      std::vector<std::string> seen = Busca(std::string("setoption name Threads value ") + n +
                                            "\nposition fen " + fix::kKiwipete + "\n" + go);
      ASSERT_FALSE(seen.empty());
      const std::string b = seen.back();
      ASSERT_GE(b.size(), 13u) << b;
      const std::string m = b.substr(9, b.find(' ', 9) - 9);
      EXPECT_EQ(legales.count(m), 1u) << "Threads " << n << " " << go << ": " << b;
      EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                              [](const std::string& l) { return l.rfind("bestmove", 0) == 0; }),
                1);
    }
  }
  e.Send("isready");
  std::vector<std::string> rest;
  ASSERT_TRUE(e.WaitFor("readyok", Ms(5000), &rest));
  EXPECT_EQ(CountPrefix(rest, "bestmove"), 0);
}

// A search with many helpers is stopped by the next command at any moment of its start, and
// quit with the helpers searching stops them, prints the bestmove and ends the process.
TEST_F(Hilos, StopsAndQuitWithHelpersRunning) {
  e.Send("setoption name Threads value 6");
  for (int i = 0; i < 10; i++) {
    e.Send("position startpos\ngo infinite\nstop");
    EXPECT_TRUE(e.WaitFor("bestmove", Ms(5000))) << "round " << i;
    e.Send("position startpos\ngo infinite\nsetoption name Threads value " + std::to_string(1 + i % 4));
    EXPECT_TRUE(e.WaitFor("bestmove", Ms(5000))) << "round " << i;
  }
  e.Send("setoption name Threads value 6\nposition startpos\ngo infinite");
  e.Send("isready");
  ASSERT_TRUE(e.WaitFor("readyok", Ms(5000)));
  e.Send("quit");
  std::vector<std::string> rest;
  EXPECT_TRUE(e.ReadToEof(Ms(5000), &rest));
  EXPECT_EQ(CountPrefix(rest, "bestmove"), 1);
  EXPECT_EQ(e.WaitExit(Ms(5000)), 0);
}

// MultiPV K: each completed iteration reports min(K, legal moves) lines numbered 1.. in order,
// with different first moves, scores best first; the bestmove is the first line's move.
TEST_F(Hilos, MultiPVLines) {
  struct Caso {
    const char* fen;
    int k, threads;
    const char* go;
    int lineas;
    std::set<std::string> mejores;  // the first lines' moves, in any order; empty = not checked
  };
  // Checked with stockfish (MultiPV 3): two mates in one (Ra8, Rd8), two ways to take the
  // queen (Nexd5, Ncxd5), one mate in two (Qg6); the king alone in the corner has three moves.
  const char* kDosMates = "6k1/5ppp/8/8/8/8/8/R2R2K1 w - - 0 1";
  const char* kDosCapturas = "4k3/8/8/3q4/8/2N1N3/8/4K3 w - - 0 1";
  const char* kRincon = "7k/8/8/8/8/8/8/K7 w - - 0 1";
  const Caso casos[] = {
      {fix::kStart, 3, 1, "go depth 6", 3, {}},
      {fix::kKiwipete, 4, 1, "go depth 5", 4, {}},
      {fix::kKiwipete, 4, 3, "go depth 6", 4, {}},
      {fix::kMateEnDos, 3, 1, "go depth 5", 3, {"g3g6"}},
      {kDosMates, 2, 1, "go depth 4", 2, {"a1a8", "d1d8"}},
      {kDosMates, 3, 4, "go depth 6", 3, {"a1a8", "d1d8"}},
      {kDosCapturas, 3, 1, "go depth 6", 3, {"e3d5", "c3d5"}},
      {kRincon, 5, 1, "go depth 4", 3, {}},
      {kRincon, 256, 2, "go movetime 100", 3, {}},
      {fix::kStart, 2, 1, "go searchmoves e2e4 d2d4 g1f3 depth 5", 2, {}},
  };
  for (const Caso& c : casos) {
    std::vector<std::string> seen = Busca("setoption name MultiPV value " + std::to_string(c.k) +
                                          "\nsetoption name Threads value " +
                                          std::to_string(c.threads) + "\nposition fen " + c.fen +
                                          "\n" + c.go);
    const std::set<std::string> legales = Legales(c.fen);
    std::vector<Linea> ultima;  // the lines of the last iteration reported
    for (const std::string& l : seen) {
      Linea r;
      if (!LeeLinea(l, &r)) continue;
      EXPECT_GT(r.multipv, 0) << l;
      if (r.multipv == 1) ultima.clear();
      EXPECT_EQ(r.multipv, int(ultima.size()) + 1) << l;
      ultima.push_back(r);
    }
    ASSERT_EQ(int(ultima.size()), c.lineas) << c.fen << " " << c.go;
    std::set<std::string> primeras;
    for (size_t i = 0; i < ultima.size(); i++) {
      EXPECT_EQ(legales.count(ultima[i].primera), 1u) << ultima[i].primera;
      primeras.insert(ultima[i].primera);
      EXPECT_EQ(ultima[i].depth, ultima[0].depth);
      if (i > 0) {
        EXPECT_LE(Orden(ultima[i].score), Orden(ultima[i - 1].score)) << c.fen;
      }
    }
    EXPECT_EQ(primeras.size(), ultima.size()) << c.fen;
    const std::string b = seen.back();
    EXPECT_EQ(b.substr(9, b.find(' ', 9) - 9), ultima[0].primera) << b;
    std::set<std::string> arriba;
    for (size_t i = 0; i < c.mejores.size() && i < ultima.size(); i++) arriba.insert(ultima[i].primera);
    EXPECT_EQ(arriba, c.mejores) << c.fen;
    if (std::string(c.go).find("searchmoves") != std::string::npos) {
      for (const std::string& m : primeras) {
        EXPECT_TRUE(m == "e2e4" || m == "d2d4" || m == "g1f3") << m;
      }
    }
  }
}

// The bench takes a thread count on the command line and answers as with one.
TEST(HilosBench, BenchWithThreads) {
  EngineProcess e("", {"bench", "3", "4", "3"});
  std::vector<std::string> seen;
  ASSERT_TRUE(e.ReadToEof(Ms(60000), &seen));
  EXPECT_EQ(e.WaitExit(Ms(5000)), 0);
  EXPECT_EQ(CountPrefix(seen, "Nodes searched  : "), 1);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().rfind("Nodes/second    : ", 0), 0u) << seen.back();
  EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
}

}  // namespace
