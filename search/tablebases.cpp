// Syzygy tables through Fathom: the check of the folders and files, the load, the WDL probe of
// the search and the DTZ ranking of the root moves.
#include "search/tablebases.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <tbprobe.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "board/bitboard.h"
#include "search/score.h"

namespace {

// The first four bytes of every WDL and every DTZ table file.
constexpr unsigned char kWdlMagic[4] = {0x71, 0xE8, 0x23, 0x5D};
constexpr unsigned char kDtzMagic[4] = {0xD7, 0x66, 0x0C, 0xA5};
// A whole table file is 16 bytes longer than a multiple of 64.
constexpr off_t kFileAlignment = 64;
constexpr off_t kFileTail = 16;

// Root ranks: the outcome first (TablebaseResult, one step of kRankPerResult each), then the plies
// to the next capture or pawn move (Fathom's DTZ field holds 12 bits: below kDistanceLimit).
constexpr int kDistanceLimit = 4096;
constexpr int kRankPerResult = 2 * kDistanceLimit;

// Fathom's promotion codes by this engine's promotion piece (none, -, knight, bishop, rook,
// queen).
constexpr unsigned kFathomPromotion[kQueen + 1] = {TB_PROMOTES_NONE,   TB_PROMOTES_NONE,
                                                   TB_PROMOTES_KNIGHT, TB_PROMOTES_BISHOP,
                                                   TB_PROMOTES_ROOK,   TB_PROMOTES_QUEEN};

// What Fathom reads of a position: the pieces of both sides by type.
struct Pieces {
  u64 white, black, kings, queens, rooks, bishops, knights, pawns;
};

Pieces PiecesOf(const Position& pos) {
  auto both = [&pos](int type) {
    return pos.bitboards[type][kWhite] | pos.bitboards[type][kBlack];
  };
  return {pos.occupied[kWhite], pos.occupied[kBlack], both(kKing),   both(kQueen),
          both(kRook),          both(kBishop),        both(kKnight), both(kPawn)};
}

// Whether Fathom's result names this move: its from, to and promotion squares.
bool ResultNames(unsigned result, Move move) {
  return TB_GET_FROM(result) == move.fields.from && TB_GET_TO(result) == move.fields.to &&
         TB_GET_PROMOTES(result) == kFathomPromotion[move.fields.promotion];
}

// Fathom maps a table on the first probe that reaches it (a probe also reaches the tables of
// the positions its captures lead to), and this build of it (made without threads) takes no
// lock while it does: two threads doing so at once may read a table half set up. So every probe
// holds this lock. Like Fathom's tables, it belongs to the process.
std::mutex& FathomLock() {
  static std::mutex lock;
  return lock;
}

// Runs Fathom's load of the folders with standard error sent to /dev/null: Fathom reports a failed
// release there for every table it lets go of, though the release succeeds. TB_LARGEST is
// cleared first, so that a load that finds no table leaves it at 0 (Fathom leaves it alone
// then).
void FathomLoad(const std::string& folders) {
  TB_LARGEST = 0;
  fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
  tb_init(folders.c_str());
  fflush(stderr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
}

// The table files of one folder: the names of its good ones and what is wrong with the folder
// (or one of its files), "" when nothing is.
struct FolderScan {
  std::vector<std::string> wdl, dtz;
  std::string problem;
};

FolderScan ScanFolder(const std::string& folder) {
  FolderScan scan;
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) {
    const int error = errno;
    scan.problem =
        folder + (error == ENOENT ? ": no such folder"
                                  : ": cannot be read (" + std::string(strerror(error)) + ")");
    return scan;
  }
  if (!S_ISDIR(info.st_mode)) {
    scan.problem = folder + ": not a folder";
    return scan;
  }
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    const int error = errno;
    scan.problem = folder + ": cannot be read (" + std::string(strerror(error)) + ")";
    return scan;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) names.push_back(entry->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());  // the first bad file named is the same every time
  for (const std::string& name : names) {
    int pieces;
    bool wdl;
    if (!ReadTablebaseName(name, pieces, wdl)) continue;
    const std::string path = folder + "/" + name;
    const std::string problem = TablebaseFileProblem(path, wdl);
    if (!problem.empty()) {
      scan.problem = path + ": " + problem + "; the tables of " + folder + " are left out";
      return scan;
    }
    (wdl ? scan.wdl : scan.dtz).push_back(name);
  }
  if (scan.wdl.empty() && scan.dtz.empty()) scan.problem = folder + ": no table files";
  return scan;
}

}  // namespace

int TablebaseScore(TablebaseResult result, int ply, bool useRule50, Bound& bound) {
  if (!useRule50 && result == kTablebaseCursedWin) result = kTablebaseWin;
  if (!useRule50 && result == kTablebaseBlessedLoss) result = kTablebaseLoss;
  bound = result == kTablebaseWin    ? kBoundLower
          : result == kTablebaseLoss ? kBoundUpper
                                     : kBoundExact;
  switch (result) {
    case kTablebaseWin: return kTbWin - ply;
    case kTablebaseLoss: return ply - kTbWin;
    case kTablebaseCursedWin: return kTbCursedWin;
    case kTablebaseBlessedLoss: return -kTbCursedWin;
    case kTablebaseDraw: break;
  }
  return 0;
}

int RootMoveRank(TablebaseResult outcome, int plies, bool useRule50) {
  if (!useRule50 && outcome == kTablebaseCursedWin) outcome = kTablebaseWin;
  if (!useRule50 && outcome == kTablebaseBlessedLoss) outcome = kTablebaseLoss;
  const int progress = outcome > kTablebaseDraw   ? kDistanceLimit - 1 - plies
                       : outcome < kTablebaseDraw ? plies
                                                  : 0;
  return int(outcome) * kRankPerResult + progress;
}

bool ReadTablebaseName(const std::string& name, int& pieces, bool& wdl) {
  const size_t dot = name.size() >= 5 ? name.size() - 5 : 0;
  if (dot == 0 || (name.compare(dot, 5, ".rtbw") != 0 && name.compare(dot, 5, ".rtbz") != 0))
    return false;
  wdl = name[dot + 4] == 'w';
  int sides = 0;
  pieces = 0;
  for (size_t i = 0; i < dot; i++) {
    const char letter = name[i];
    const bool sideStart = i == 0 || name[i - 1] == 'v';
    if (sideStart != (letter == 'K')) return false;  // each side is its king, then the rest
    if (letter == 'K') {
      sides++;
    } else if (letter == 'v') {
      if (sides != 1) return false;
      continue;
    } else if (!strchr("QRBNP", letter)) {
      return false;
    }
    pieces++;
  }
  return sides == 2 && pieces >= 3 && pieces <= kMaxTablePieces;
}

std::string TablebaseFileProblem(const std::string& path, bool wdl) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "not a regular file";
  const int file = open(path.c_str(), O_RDONLY);
  if (file < 0) {
    const int error = errno;
    return "cannot be read (" + std::string(strerror(error)) + ")";
  }
  unsigned char head[sizeof kWdlMagic] = {};
  const ssize_t got = read(file, head, sizeof head);
  close(file);
  char size[32];
  snprintf(size, sizeof size, "%lld bytes", static_cast<long long>(info.st_size));
  if (info.st_size % kFileAlignment != kFileTail) return "truncated (" + std::string(size) + ")";
  const unsigned char* magic = wdl ? kWdlMagic : kDtzMagic;
  if (got != ssize_t(sizeof head) || memcmp(head, magic, sizeof head) != 0)
    return std::string("corrupt (no ") + (wdl ? "WDL" : "DTZ") + " table header)";
  return "";
}

int PieceCount(const Position& pos) {
  return PopCount(pos.occupied[kWhite] | pos.occupied[kBlack]);
}

bool HasCastlingRight(const Position& pos) {
  for (int right = 0; right < kRights; right++)
    if ((pos.castling & kRightBits[right]) == 0) return true;
  return false;
}

void Tablebases::Load(const std::string& paths, std::vector<std::string>& messages) {
  largest = 0;
  std::string folders;  // the folders to load, as Fathom takes them
  std::vector<std::string> wdlNames, dtzNames;
  size_t start = 0;
  while (start <= paths.size()) {
    size_t end = paths.find(':', start);
    if (end == std::string::npos) end = paths.size();
    const std::string folder = paths.substr(start, end - start);
    start = end + 1;
    if (folder.empty()) continue;
    const FolderScan scan = ScanFolder(folder);
    if (!scan.problem.empty()) {
      messages.push_back(scan.problem);
      continue;
    }
    folders += (folders.empty() ? "" : ":") + folder;
    wdlNames.insert(wdlNames.end(), scan.wdl.begin(), scan.wdl.end());
    dtzNames.insert(dtzNames.end(), scan.dtz.begin(), scan.dtz.end());
  }
  // A table in two folders is loaded from the first: count it once.
  for (std::vector<std::string>* names : {&wdlNames, &dtzNames}) {
    std::sort(names->begin(), names->end());
    names->erase(std::unique(names->begin(), names->end()), names->end());
  }
  // Fathom is asked only when it has a WDL table to find: a load that finds none is not safe
  // to probe after, so the tables loaded before stay with it, unprobed.
  if (!wdlNames.empty()) {
    FathomLoad(folders);
    largest = int(TB_LARGEST) < kMaxTablePieces ? int(TB_LARGEST) : kMaxTablePieces;
  }
  char summary[128];
  if (largest > 0)
    snprintf(summary, sizeof summary, "%zu WDL and %zu DTZ tables, up to %d pieces",
             wdlNames.size(), dtzNames.size(), largest);
  else
    snprintf(summary, sizeof summary, "no tables in use");
  messages.push_back(summary);
}

bool Tablebases::ProbeWdl(const Position& pos, TablebaseResult& result) const {
  const Pieces p = PiecesOf(pos);
  unsigned wdl;
  {
    std::lock_guard<std::mutex> hold(FathomLock());
    wdl = tb_probe_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns,
                       0, 0, unsigned(pos.epSquare), pos.sideToMove == kWhite);
  }
  if (wdl == TB_RESULT_FAILED) return false;
  result = TablebaseResult(wdl);
  return true;
}

int Tablebases::RootMoves(const Position& pos, bool useRule50, const Move* candidates, int count,
                          Move* kept) const {
  if (largest == 0 || PieceCount(pos) > largest || HasCastlingRight(pos) || count <= 0) return 0;
  const Pieces p = PiecesOf(pos);
  unsigned results[TB_MAX_MOVES];
  unsigned root;
  {
    std::lock_guard<std::mutex> hold(FathomLock());
    root = tb_probe_root(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights,
                         p.pawns, unsigned(pos.rule50), 0, unsigned(pos.epSquare),
                         pos.sideToMove == kWhite, results);
  }
  if (root == TB_RESULT_FAILED || root == TB_RESULT_CHECKMATE || root == TB_RESULT_STALEMATE)
    return 0;
  // Every candidate's rank from its result; a candidate without one fails the whole ranking.
  int ranks[kMaxMoves];
  int best = -1;
  for (int i = 0; i < count; i++) {
    ranks[i] = -1;
    for (int r = 0; r < TB_MAX_MOVES && results[r] != TB_RESULT_FAILED; r++)
      if (ResultNames(results[r], candidates[i]))
        ranks[i] = RootMoveRank(TablebaseResult(TB_GET_WDL(results[r])),
                                int(TB_GET_DTZ(results[r])), useRule50);
    if (ranks[i] < 0) return 0;
    best = std::max(best, ranks[i]);
  }
  int keptCount = 0;
  for (int i = 0; i < count; i++)
    if (ranks[i] == best) kept[keptCount++] = candidates[i];
  return keptCount;
}
