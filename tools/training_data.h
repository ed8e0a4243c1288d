// Training records of the learned evaluation: a position packed into 32 bytes with its search
// score and game result, and the shard files that hold them. Every field is written byte by
// byte, little-endian, so a file is the same on every architecture.
//
// Record (32 bytes):
//   0-7    occupancy, bit s set when square s (a1 = 0, h8 = 63) holds a piece
//   8-23   the pieces of the occupied squares from a1 upward, one 4-bit code each (type |
//          colour << 3: 1-6 white pawn..king, 9-14 black), two to a byte, low nibble first;
//          the nibbles after the last piece are zero
//   24-25  search score in centipawns from White's side, int16
//   26     game result from White's side: 0 lost, 1 drawn, 2 won
//   27     side to move: 0 White, 1 Black
//   28     en-passant square (the square passed over), 0 for none
//   29     castling rights held: bit 0 White king side, 1 White queen side, 2 Black king
//          side, 3 Black queen side
//   30     half-move clock, at most 255
//   31     zero
//
// Shard file: a 32-byte header, then the records.
//   0-7    "QVTRAIN1"
//   8-11   record size (32), uint32
//   12-15  zero
//   16-23  record count, uint64
//   24-31  FNV-1a 64 hash of the records' bytes, uint64
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/position.h"

enum { kRecordBytes = 32, kShardHeaderBytes = 32, kMaxRecordPieces = 32 };
enum { kResultLoss = 0, kResultDraw = 1, kResultWin = 2 };
enum { kRecordResultByte = 26 };  // the one field known only once the game is over

// A record taken apart: the pieces as (cell code, square) pairs, the labels from White's side.
struct UnpackedRecord {
  int pieceCount = 0;
  uint8_t pieceCodes[kMaxRecordPieces];
  uint8_t squares[kMaxRecordPieces];
  int score = 0;
  int result = kResultDraw;
  int sideToMove = kWhite;
  int epSquare = 0;
  int castlingRights = 0;
  int rule50 = 0;
};

// Packs a position (at most 32 pieces) with its labels; false when it does not fit.
bool PackRecord(const Position& position, int whiteScore, int result, uint8_t* record);
// Takes a record apart; false when it is not one PackRecord could have written (a piece
// code or field out of range, pieces beyond the occupancy, not one king a side, a pawn on the
// first or last rank).
bool UnpackRecord(const uint8_t* record, UnpackedRecord& out);
// The position a record holds, as FEN text (move number 1).
std::string RecordFen(const UnpackedRecord& record);
// A key of a record's position (board, side to move, castling, en passant) without labels.
uint64_t RecordPositionKey(const uint8_t* record);
// FNV-1a, 64 bits, continuing from hash.
uint64_t Fnv1a64(const uint8_t* data, size_t size, uint64_t hash = 0xcbf29ce484222325ull);

// Writes the records as a shard under path + ".part", then renames it to path. False (with a
// message naming the file) when it cannot be written.
bool WriteShard(const std::string& path, const std::vector<uint8_t>& records, std::string& error);
// Appends a shard's records to records after checking the header, the size, the hash and
// every record; a shard that fails any check adds nothing, and error names it and the fault.
bool ReadShard(const std::string& path, std::vector<uint8_t>& records, std::string& error);
// The shard files (*.bin) of a folder in name order, or the path itself when it is a file.
std::vector<std::string> ShardPaths(const std::string& folderOrFile);

// Drops the records whose position came earlier in records (the first one stays); answers
// how many were dropped.
uint64_t DropDuplicatePositions(std::vector<uint8_t>& records);
