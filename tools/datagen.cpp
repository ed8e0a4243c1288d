// Self-play data: each game on its own engine (fresh table and histories, so a game depends
// only on its seed and number), one search of a fixed node count per move.
#include "tools/datagen.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "board/move_text.h"
#include "board/random.h"
#include "search/engine.h"
#include "search/score.h"
#include "tools/training_data.h"

namespace {

constexpr int kOpeningScoreLimit = 400;  // a first search beyond this leaves the opening unplayed
constexpr int kWinScore = 1000;          // adjudicated a win once beyond it for kWinPlies plies
constexpr int kWinPlies = 8;
constexpr int kDrawScore = 10;  // adjudicated a draw once within it for kDrawPlies plies,
constexpr int kDrawPlies = 12;  // from kDrawFromPly on
constexpr int kDrawFromPly = 60;
constexpr int kMaxGamePlies = 400;  // then a draw
constexpr int kOpeningPlies = 8;    // of the openings file, for the move number
constexpr int kProgressSeconds = 5;
constexpr const char* kLopsidedReason = "opening lopsided (score beyond 400)";
static_assert(kOpeningScoreLimit == 400, "the reason's text names the limit");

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

DataGame PlayDataGame(const DatagenOptions& options, const std::vector<std::string>& openings,
                      int index) {
  DataGame out;
  SplitMix64 random(options.seed * 0x100000001B3ull + uint64_t(index));
  random.Next();
  auto engine = std::make_unique<Engine>();
  engine->SetHash(options.hashMb);
  Game& game = engine->game;
  game.SetUp(openings[random.Next() % openings.size()].c_str());
  Position& p = game.position;
  if (p.UnplayableReason()) {  // an opening line the board cannot play
    out.unplayedReason = "opening not playable";
    return out;
  }
  for (int i = 0; i < options.randomPlies; ++i) {
    p.GenerateLegal();
    if (p.moveCount == 0) {
      out.unplayedReason = "over after the random plies";
      return out;
    }
    game.PlayMoveText(MoveText(p.moves[random.Next() % uint64_t(p.moveCount)]));
  }

  std::vector<std::string> lines;  // FEN and score, the result still to come
  std::vector<uint8_t> records;    // the same positions packed, the result byte still to come
  std::vector<u64> keys{p.GetHash()};
  const char* result = "0.5";
  int resultCode = kResultDraw;
  int whiteStreak = 0, blackStreak = 0, drawStreak = 0;
  SearchLimits limits;
  limits.nodeLimit = options.nodes;
  for (int ply = 0;; ++ply) {
    p.GenerateLegal();
    if (p.moveCount == 0) {
      if (ply == 0) {
        out.unplayedReason = "over after the random plies";
        return out;
      }
      if (p.InCheck()) {
        result = p.sideToMove == kWhite ? "0.0" : "1.0";
        resultCode = p.sideToMove == kWhite ? kResultLoss : kResultWin;
      }
      break;
    }
    if (p.rule50 >= 100 || ThirdRepetition(keys, p.rule50) || InsufficientMaterial(p) ||
        ply >= kMaxGamePlies) {
      if (ply == 0) {
        out.unplayedReason = "over after the random plies";
        return out;
      }
      break;
    }

    const SearchResult search = engine->Search(limits);
    const int score = search.score;
    const Move best = search.best;
    if (best.word == 0 || search.depth == 0) {
      out.unplayedReason = "no move from the search";
      return out;
    }
    if (ply == 0 && std::abs(score) > kOpeningScoreLimit) {
      out.unplayedReason = kLopsidedReason;
      return out;
    }
    const int whiteScore = p.sideToMove == kWhite ? score : -score;

    const bool quiet = (best.word & (kCaptureOrPromotionBits | kEnPassantFlag)) == 0;
    uint8_t record[kRecordBytes];
    if (quiet && std::abs(score) < kMateThreshold && !p.InCheck() &&
        PackRecord(p, whiteScore, kResultDraw, record)) {
      char scoreText[16];
      snprintf(scoreText, sizeof scoreText, " | %d | ", whiteScore);
      lines.push_back(FullFen(p, ply) + scoreText);
      records.insert(records.end(), record, record + kRecordBytes);
    }

    whiteStreak = whiteScore >= kWinScore ? whiteStreak + 1 : 0;
    blackStreak = whiteScore <= -kWinScore ? blackStreak + 1 : 0;
    drawStreak = ply >= kDrawFromPly && std::abs(whiteScore) <= kDrawScore ? drawStreak + 1 : 0;
    if (whiteStreak >= kWinPlies || blackStreak >= kWinPlies) {
      result = whiteStreak ? "1.0" : "0.0";
      resultCode = whiteStreak ? kResultWin : kResultLoss;
      break;
    }
    if (drawStreak >= kDrawPlies) break;

    game.PlayMoveText(MoveText(best));
    keys.push_back(p.GetHash());
  }
  for (const std::string& line : lines) out.text += line + result + "\n";
  for (size_t i = 0; i < records.size(); i += kRecordBytes)
    records[i + kRecordResultByte] = uint8_t(resultCode);
  out.records = std::move(records);
  out.positions = lines.size();
  return out;
}

namespace {

// Plays the games over the threads and hands each finished game to take, in game order,
// printing the progress line.
template <typename Take>
DatagenResult PlayGames(const DatagenOptions& options, const std::vector<std::string>& openings,
                        Take take) {
  DatagenResult r;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const int count = options.games;
  std::vector<DataGame> games(count);
  std::vector<char> done(count, 0);
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<int> next{0};

  auto work = [&] {
    for (int i = next++; i < count; i = next++) {
      DataGame game = PlayDataGame(options, openings, i);
      std::lock_guard<std::mutex> lock(mutex);
      games[i] = std::move(game);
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
      DataGame& game = games[written];
      if (game.unplayedReason) {
        ++r.discarded;
        auto reason = std::find_if(r.unplayed.begin(), r.unplayed.end(),
                                   [&](const auto& e) { return e.first == game.unplayedReason; });
        if (reason == r.unplayed.end())
          r.unplayed.emplace_back(game.unplayedReason, 1);
        else
          ++reason->second;
      } else {
        ++r.games;
      }
      take(game, r);
      game = DataGame();
      ++written;
    }
    const double seconds = elapsed();
    if (options.progress && (seconds - lastReport >= kProgressSeconds || written == count)) {
      lastReport = seconds;
      const double perGame = written ? seconds / written : 0;
      fprintf(stderr,
              "datagen%s%s: games %d/%d (%d unplayed), positions %llu, %.0f positions/s, ETA "
              "%.0f s\n",
              options.label.empty() ? "" : " ", options.label.c_str(), written, count, r.discarded,
              (unsigned long long)r.positions, seconds > 0 ? double(r.positions) / seconds : 0.0,
              perGame * double(uint64_t(count - written) + options.gamesAfter));
    }
  }
  for (std::thread& t : threads) t.join();
  r.seconds = elapsed();
  return r;
}

}  // namespace

DatagenResult GenerateData(const DatagenOptions& options, const std::vector<std::string>& openings,
                           FILE* out) {
  DatagenResult r = PlayGames(options, openings, [out](const DataGame& game, DatagenResult& sum) {
    fputs(game.text.c_str(), out);
    sum.positions += game.positions;
  });
  fflush(out);
  return r;
}

DatagenResult GenerateRecords(const DatagenOptions& options,
                              const std::vector<std::string>& openings,
                              std::vector<uint8_t>& records) {
  std::unordered_set<uint64_t> seen;
  return PlayGames(options, openings, [&](const DataGame& game, DatagenResult& sum) {
    for (size_t i = 0; i < game.records.size(); i += kRecordBytes) {
      const uint8_t* record = game.records.data() + i;
      if (!seen.insert(RecordPositionKey(record)).second) {
        ++sum.duplicates;
        continue;
      }
      records.insert(records.end(), record, record + kRecordBytes);
      ++sum.positions;
    }
  });
}

std::string ShardName(uint64_t seed, uint64_t nodes, int games) {
  char name[96];
  snprintf(name, sizeof name, "shard-%llu-n%llu-g%d.bin", (unsigned long long)seed,
           (unsigned long long)nodes, games);
  return name;
}

int64_t ShardSeed(const std::string& fileName) {
  unsigned long long seed = 0, nodes = 0;
  int games = 0, consumed = 0;
  if (sscanf(fileName.c_str(), "shard-%llu-n%llu-g%d.%n", &seed, &nodes, &games, &consumed) != 3 ||
      consumed == 0)
    return -1;
  const std::string extension = fileName.substr(size_t(consumed));
  if (extension != "bin" && extension != "txt") return -1;
  return int64_t(seed);
}
