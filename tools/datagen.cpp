// Self-play data: each game on its own engine (fresh table and histories, so a game depends
// only on its seed and number), one search of a fixed node count per move.
#include "tools/datagen.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "board/move_text.h"
#include "board/random.h"
#include "search/engine.h"
#include "search/score.h"

namespace {

constexpr int kOpeningScoreLimit = 400;  // a first search beyond this leaves the opening unplayed
constexpr int kWinScore = 1000;          // adjudicated a win once beyond it for kWinPlies plies
constexpr int kWinPlies = 8;
constexpr int kDrawScore = 10;  // adjudicated a draw once within it for kDrawPlies plies,
constexpr int kDrawPlies = 12;  // from kDrawFromPly on
constexpr int kDrawFromPly = 60;
constexpr int kMaxGamePlies = 400;  // then a draw
constexpr int kOpeningPlies = 8;    // of the openings file, for the move number
constexpr int kProgressSeconds = 10;

bool InsufficientMaterial(const Position& p) {
  for (int color = 0; color < 2; ++color)
    if (p.bitboards[kPawn][color] | p.bitboards[kRook][color] | p.bitboards[kQueen][color])
      return false;
  const u64 minors = p.bitboards[kKnight][kWhite] | p.bitboards[kKnight][kBlack] |
                     p.bitboards[kBishop][kWhite] | p.bitboards[kBishop][kBlack];
  return (minors & (minors - 1)) == 0;  // at most one minor piece
}

// Whether the current key has come up twice before since the last capture or pawn move.
bool ThirdRepetition(const std::vector<u64>& keys, int rule50) {
  const int last = int(keys.size()) - 1;
  int seen = 0;
  for (int i = last - 2; i >= 0 && i >= last - rule50; i -= 2)
    if (keys[i] == keys[last] && ++seen == 2) return true;
  return false;
}

// The FEN of p with its clock and a move number.
std::string FullFen(Position& p, int ply) {
  std::string fen = p.GetFen();
  while (!fen.empty() && fen.back() == ' ') fen.pop_back();
  char tail[32];
  snprintf(tail, sizeof tail, " %d %d", p.rule50 < 100 ? p.rule50 : 100,
           1 + (ply + kOpeningPlies) / 2);
  return fen + tail;
}

}  // namespace

bool PlayDataGame(const DatagenOptions& options, const std::vector<std::string>& openings,
                  int index, std::string& text, uint64_t& positions) {
  SplitMix64 random(options.seed * 0x100000001B3ull + uint64_t(index));
  random.Next();
  auto engine = std::make_unique<Engine>();
  engine->SetHash(options.hashMb);
  Game& game = engine->game;
  game.SetUp(openings[random.Next() % openings.size()].c_str());
  Position& p = game.position;
  if (p.UnplayableReason()) return false;  // an opening line the board cannot play
  for (int i = 0; i < options.randomPlies; ++i) {
    p.GenerateLegal();
    if (p.moveCount == 0) return false;
    game.PlayMoveText(MoveText(p.moves[random.Next() % uint64_t(p.moveCount)]));
  }

  std::vector<std::string> lines;  // FEN and score, the result still to come
  std::vector<u64> keys{p.GetHash()};
  const char* result = "0.5";
  int whiteStreak = 0, blackStreak = 0, drawStreak = 0;
  SearchLimits limits;
  limits.nodeLimit = options.nodes;
  for (int ply = 0;; ++ply) {
    p.GenerateLegal();
    if (p.moveCount == 0) {
      if (p.InCheck()) result = p.sideToMove == kWhite ? "0.0" : "1.0";
      break;
    }
    if (p.rule50 >= 100 || ThirdRepetition(keys, p.rule50) || InsufficientMaterial(p) ||
        ply >= kMaxGamePlies)
      break;

    const SearchResult search = engine->Search(limits);
    const int score = search.score;
    const Move best = search.best;
    if (best.word == 0 || search.depth == 0) return false;
    if (ply == 0 && std::abs(score) > kOpeningScoreLimit) return false;
    const int whiteScore = p.sideToMove == kWhite ? score : -score;

    const bool quiet = (best.word & (kCaptureOrPromotionBits | kEnPassantFlag)) == 0;
    if (quiet && std::abs(score) < kMateThreshold && !p.InCheck()) {
      char scoreText[16];
      snprintf(scoreText, sizeof scoreText, " | %d | ", whiteScore);
      lines.push_back(FullFen(p, ply) + scoreText);
    }

    whiteStreak = whiteScore >= kWinScore ? whiteStreak + 1 : 0;
    blackStreak = whiteScore <= -kWinScore ? blackStreak + 1 : 0;
    drawStreak = ply >= kDrawFromPly && std::abs(whiteScore) <= kDrawScore ? drawStreak + 1 : 0;
    if (whiteStreak >= kWinPlies || blackStreak >= kWinPlies) {
      result = whiteStreak ? "1.0" : "0.0";
      break;
    }
    if (drawStreak >= kDrawPlies) break;

    game.PlayMoveText(MoveText(best));
    keys.push_back(p.GetHash());
  }
  for (const std::string& line : lines) text += line + result + "\n";
  positions += lines.size();
  return true;
}

DatagenResult GenerateData(const DatagenOptions& options, const std::vector<std::string>& openings,
                           FILE* out) {
  DatagenResult r;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const int count = options.games;
  std::vector<std::string> texts(count);
  std::vector<char> done(count, 0), played(count, 0);
  std::vector<uint64_t> gamePositions(count, 0);
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<int> next{0};

  auto work = [&] {
    for (int i = next++; i < count; i = next++) {
      std::string text;
      uint64_t positions = 0;
      const bool ok = PlayDataGame(options, openings, i, text, positions);
      std::lock_guard<std::mutex> lock(mutex);
      texts[i] = std::move(text);
      played[i] = ok;
      gamePositions[i] = positions;
      done[i] = 1;
      finished.notify_one();
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < options.threads; ++t) threads.emplace_back(work);

  double lastReport = 0;
  for (int written = 0; written < count;) {
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait_for(lock, std::chrono::seconds(1), [&] { return done[written] != 0; });
    while (written < count && done[written]) {
      fputs(texts[written].c_str(), out);
      std::string().swap(texts[written]);
      r.positions += gamePositions[written];
      (played[written] ? r.games : r.discarded)++;
      ++written;
    }
    const double seconds = elapsed();
    if (options.progress && (seconds - lastReport >= kProgressSeconds || written == count)) {
      lastReport = seconds;
      const double perGame = written ? seconds / written : 0;
      fprintf(stderr,
              "datagen: games %d/%d (%d unplayed), positions %llu, %.0f positions/s, %.0f s "
              "left\n",
              written, count, r.discarded, (unsigned long long)r.positions,
              seconds > 0 ? double(r.positions) / seconds : 0.0, perGame * (count - written));
    }
  }
  for (std::thread& t : threads) t.join();
  fflush(out);
  r.seconds = elapsed();
  return r;
}
