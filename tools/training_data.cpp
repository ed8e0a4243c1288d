// Training records and shard files (the layout is in training_data.h).
#include "tools/training_data.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include "board/bitboard.h"

namespace {

const char kShardMagic[8] = {'Q', 'V', 'T', 'R', 'A', 'I', 'N', '1'};

void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t Get32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | p[i];
  return v;
}
uint64_t Get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

bool ValidCode(int code) { return (code & 7) >= kPawn && (code & 7) <= kKing && code < 16; }

}  // namespace

uint64_t Fnv1a64(const uint8_t* data, size_t size, uint64_t hash) {
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ull;
  return hash;
}

bool PackRecord(const Position& position, int whiteScore, int result, uint8_t* record) {
  std::fill(record, record + kRecordBytes, uint8_t(0));
  uint64_t occupancy = 0;
  int count = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int code = position.mailbox[sq];
    if (!code) continue;
    if (count == kMaxRecordPieces) return false;
    occupancy |= uint64_t(1) << sq;
    record[8 + count / 2] |= uint8_t(code << (4 * (count & 1)));
    ++count;
  }
  Put64(record, occupancy);
  const int score = std::clamp(whiteScore, -32767, 32767);
  Put16(record + 24, uint32_t(score) & 0xffff);
  record[26] = uint8_t(result);
  record[27] = uint8_t(position.sideToMove);
  record[28] = uint8_t(position.epSquare);
  int rights = 0;
  for (int r = 0; r < kRights; ++r)
    if ((position.castling & kRightBits[r]) == 0) rights |= 1 << r;
  record[29] = uint8_t(rights);
  record[30] = uint8_t(std::min(position.rule50, 255));
  return true;
}

bool UnpackRecord(const uint8_t* record, UnpackedRecord& out) {
  const uint64_t occupancy = Get64(record);
  int count = 0, kings[2] = {0, 0};
  for (uint64_t bits = occupancy; bits;) {
    if (count == kMaxRecordPieces) return false;
    const int sq = PopLsb(bits);
    const int code = (record[8 + count / 2] >> (4 * (count & 1))) & 15;
    if (!ValidCode(code)) return false;
    if ((code & 7) == kPawn && (sq < 8 || sq >= 56)) return false;
    if ((code & 7) == kKing) ++kings[code >> 3];
    out.pieceCodes[count] = uint8_t(code);
    out.squares[count] = uint8_t(sq);
    ++count;
  }
  for (int i = count; i < kMaxRecordPieces; ++i)
    if ((record[8 + i / 2] >> (4 * (i & 1))) & 15) return false;
  if (kings[0] != 1 || kings[1] != 1) return false;
  if (record[26] > kResultWin || record[27] > kBlack || record[28] > 63 || record[29] > 15 ||
      record[31] != 0)
    return false;
  out.pieceCount = count;
  out.score = int16_t(uint16_t(record[24] | record[25] << 8));
  out.result = record[26];
  out.sideToMove = record[27];
  out.epSquare = record[28];
  out.castlingRights = record[29];
  out.rule50 = record[30];
  return true;
}

std::string RecordFen(const UnpackedRecord& record) {
  char board[64] = {};
  for (int i = 0; i < record.pieceCount; ++i)
    board[record.squares[i]] = "?PNBRQK??pnbrqk?"[record.pieceCodes[i]];
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char c = board[rank * 8 + file];
      if (!c) {
        ++empty;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  fen += record.sideToMove == kWhite ? " w " : " b ";
  const char* const kRightLetters = "KQkq";
  bool anyRight = false;
  for (int r = 0; r < kRights; ++r)
    if (record.castlingRights & (1 << r)) {
      fen += kRightLetters[r];
      anyRight = true;
    }
  if (!anyRight) fen += '-';
  fen += ' ';
  if (record.epSquare) {
    fen += char('a' + record.epSquare % 8);
    fen += char('1' + record.epSquare / 8);
  } else {
    fen += '-';
  }
  return fen + " " + std::to_string(record.rule50) + " 1";
}

uint64_t RecordPositionKey(const uint8_t* record) {
  uint64_t hash = Fnv1a64(record, 24);
  return Fnv1a64(record + 27, 3, hash);
}

bool WriteShard(const std::string& path, const std::vector<uint8_t>& records, std::string& error) {
  uint8_t header[kShardHeaderBytes] = {};
  std::copy(kShardMagic, kShardMagic + 8, header);
  Put32(header + 8, kRecordBytes);
  Put64(header + 16, records.size() / kRecordBytes);
  Put64(header + 24, Fnv1a64(records.data(), records.size()));
  const std::string part = path + ".part";
  FILE* f = fopen(part.c_str(), "wb");
  if (!f) {
    error = "cannot open " + part;
    return false;
  }
  bool written = fwrite(header, 1, sizeof header, f) == sizeof header &&
                 fwrite(records.data(), 1, records.size(), f) == records.size();
  written = fclose(f) == 0 && written;
  if (!written || rename(part.c_str(), path.c_str()) != 0) {
    remove(part.c_str());
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool ReadShard(const std::string& path, std::vector<uint8_t>& records, std::string& error) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot open";
    return false;
  }
  uint8_t header[kShardHeaderBytes];
  const size_t headerRead = fread(header, 1, sizeof header, f);
  if (headerRead != sizeof header || !std::equal(kShardMagic, kShardMagic + 8, header) ||
      Get32(header + 8) != kRecordBytes || Get32(header + 12) != 0) {
    fclose(f);
    error = path + (headerRead != sizeof header ? ": truncated header" : ": not a training shard");
    return false;
  }
  const uint64_t count = Get64(header + 16);
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(path, ec);
  const uint64_t bodyBytes = ec ? 0 : size - kShardHeaderBytes;
  if (bodyBytes / kRecordBytes < count) {
    fclose(f);
    error = path + ": truncated (" + std::to_string(bodyBytes / kRecordBytes) + " of " +
            std::to_string(count) + " records)";
    return false;
  }
  if (bodyBytes != count * kRecordBytes) {
    fclose(f);
    error = path + ": bytes after the last record";
    return false;
  }
  const size_t start = records.size();
  records.resize(start + size_t(count) * kRecordBytes);
  const size_t got = fread(records.data() + start, 1, size_t(count) * kRecordBytes, f);
  fclose(f);
  if (got != count * kRecordBytes) {
    records.resize(start);
    error = path + ": cannot read";
    return false;
  }
  if (Fnv1a64(records.data() + start, got) != Get64(header + 24)) {
    records.resize(start);
    error = path + ": corrupt (content hash mismatch)";
    return false;
  }
  UnpackedRecord unpacked;
  for (uint64_t i = 0; i < count; ++i)
    if (!UnpackRecord(records.data() + start + i * kRecordBytes, unpacked)) {
      records.resize(start);
      error = path + ": corrupt (record " + std::to_string(i) + " is not a position)";
      return false;
    }
  return true;
}

std::vector<std::string> ShardPaths(const std::string& folderOrFile) {
  std::vector<std::string> paths;
  std::error_code ec;
  if (!std::filesystem::is_directory(folderOrFile, ec)) return {folderOrFile};
  for (const auto& entry : std::filesystem::directory_iterator(folderOrFile, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".bin")
      paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

uint64_t DropDuplicatePositions(std::vector<uint8_t>& records) {
  std::unordered_set<uint64_t> seen;
  size_t kept = 0;
  const size_t count = records.size() / kRecordBytes;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* record = records.data() + i * kRecordBytes;
    if (!seen.insert(RecordPositionKey(record)).second) continue;
    if (kept != i) std::copy(record, record + kRecordBytes, records.data() + kept * kRecordBytes);
    ++kept;
  }
  records.resize(kept * kRecordBytes);
  return count - kept;
}
