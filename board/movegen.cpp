// Move generation: attack map, the staged pseudo-legal generators, castling, en passant, the
// pseudo-legality test and the legal generator.
#include "board/movegen.h"

#include "board/bitboard.h"

namespace {

inline u32 MoveWord(int from, int to, int piece) {
  return u32(from) | u32(to) << 6 | u32(piece) << 20;
}
inline u32 WithPromotion(u32 word, int promotion) { return word | u32(promotion) << 12; }
inline u32 WithCapture(u32 word, int captured) { return word | u32(captured) << 16; }

inline int PieceTypeOn(const Position& pos, int sq) { return pos.mailbox[sq] & 7; }

// Promotion pieces in the order every generator lists them.
const int kPromotionPieces[4] = {kQueen, kRook, kBishop, kKnight};

// Destinations from which a piece of each type gives direct check, with the occupancy before
// the move (AttackMap::DirectCheckSquares by type, looked up once per generation).
typedef u64 CheckSquares[8];
inline void FillCheckSquares(const Position& pos, const AttackMap& map,
                             CheckSquares& checkSquares) {
  for (int pieceType = 0; pieceType < 8; ++pieceType)
    checkSquares[pieceType] = map.DirectCheckSquares(pos, pieceType);
}
inline u32 GivesCheckBit(const CheckSquares& checkSquares, int pieceType, int to) {
  return ((checkSquares[pieceType] >> to) & 1) ? kGivesCheckFlag : 0;
}

// The moves of every piece of one slot group to the squares of `targets`, in slot order and
// ascending destination; captures carry the captured type.
inline int GenerateGroup(const Position& pos, const AttackMap& map, int pieceType, int base,
                         u64 targets, bool captures, const CheckSquares& checkSquares, Move* list,
                         int count) {
  const int us = pos.sideToMove;
  for (int i = 0; i < map.counts[pieceType][us]; ++i) {
    const int from = map.squares[us][base + i];
    u64 destinations = map.attacks[us][base + i] & targets;
    while (destinations) {
      const int to = PopLsb(destinations);
      u32 word = MoveWord(from, to, pieceType) | GivesCheckBit(checkSquares, pieceType, to);
      if (captures) word = WithCapture(word, PieceTypeOn(pos, to));
      list[count++] = word;
    }
  }
  return count;
}

// The en-passant capture of the position, when there is one: the square passed over lies on
// the capturing side's sixth rank, is empty, and the pawn that passed it stands behind it.
// Answers the captured pawn's square, or -1.
inline int EnPassantVictim(const Position& pos) {
  const int us = pos.sideToMove, them = 1 - us;
  const int ep = pos.epSquare;
  const bool rankOk = us == kWhite ? (ep >> 3) == 5 : (ep >> 3) == 2;
  const int victim = us == kWhite ? ep - 8 : ep + 8;
  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  if (!rankOk || ((occ >> ep) & 1) || !((pos.bitboards[kPawn][them] >> victim) & 1)) return -1;
  return victim;
}

// The own pawns that can take en passant, from the lower file first (at most two).
inline int EnPassantOrigins(const Position& pos, int origins[2]) {
  const int us = pos.sideToMove, ep = pos.epSquare;
  const int candidates[2] = {us == kWhite ? ep - 9 : ep + 7, us == kWhite ? ep - 7 : ep + 9};
  const bool fileOk[2] = {(ep & 7) != 0, (ep & 7) != 7};
  int count = 0;
  for (int k = 0; k < 2; ++k)
    if (fileOk[k] && ((pos.bitboards[kPawn][us] >> candidates[k]) & 1))
      origins[count++] = candidates[k];
  return count;
}

}  // namespace

void AttackMap::Compute(const Position& pos) {
  const u64 whitePawns = pos.bitboards[kPawn][kWhite], blackPawns = pos.bitboards[kPawn][kBlack];
  pawnAttacks[kWhite] = PawnAttackSet(kWhite, whitePawns);
  pawnAttacks[kBlack] = PawnAttackSet(kBlack, blackPawns);

  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  for (int c = kWhite; c <= kBlack; ++c) {
    u64 pieces = pos.bitboards[kKing][c];
    // A playable position has one king per side; without one the king slot is simply empty.
    const int sq = pieces ? PopLsb(pieces) : pos.kingSquare[c] & 63;
    kings[c] = sq;
    squares[c][kKingSlot] = sq;
    attacks[c][kKingSlot] = pos.bitboards[kKing][c] ? pseudoAttacks[kKing][sq] : 0;
  }
  theirKing = kings[1 - pos.sideToMove];
  theirKingBit = kSquareBit[theirKing];
  rookCheckSquares = RookAttacks(occ, theirKing);
  bishopCheckSquares = BishopAttacks(occ, theirKing);

  static const int kFirstSlot[8] = {0, 0, kKnightSlot, kBishopSlot, kRookSlot, kQueenSlot, 0, 0};
  for (int c = kWhite; c <= kBlack; ++c) {
    u64 total = attacks[c][kKingSlot];
    for (int t = kKnight; t <= kQueen; ++t) {
      u64 pieces = pos.bitboards[t][c];
      u64 group = 0;
      int count = 0;
      // A group holds every piece of a playable position; on any other board the excess
      // is left out rather than written past the group.
      while (pieces && count < kGroupSlots) {
        const int sq = PopLsb(pieces);
        const u64 pieceAttacks = PieceAttacks(t, sq, occ);
        attacks[c][kFirstSlot[t] + count] = pieceAttacks;
        squares[c][kFirstSlot[t] + count] = sq;
        group |= pieceAttacks;
        ++count;
      }
      counts[t][c] = count;
      groupAttacks[c][t] = group;
      total |= group;
    }
    attacks[c][0] = total;
  }
}

int GenerateCaptures(const Position& pos, const AttackMap& map, Move* list, int count) {
  const int us = pos.sideToMove, them = 1 - us;
  const u64 theirs = pos.occupied[them];
  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  CheckSquares checkSquares;
  FillCheckSquares(pos, map, checkSquares);

  count = GenerateGroup(pos, map, kKnight, kKnightSlot, theirs, true, checkSquares, list, count);
  {
    const int from = map.squares[us][kKingSlot];
    u64 destinations = map.attacks[us][kKingSlot] & theirs & ~map.attacks[them][0];
    while (destinations) {
      const int to = PopLsb(destinations);
      list[count++] = WithCapture(MoveWord(from, to, kKing), PieceTypeOn(pos, to));
    }
  }

  // Pawns: captures, en passant, promotions without capture; promotions queen first.
  const u64 lastRank = us == kWhite ? 0xFF00000000000000ull : 0xFFull;
  const u64 seventhRank = us == kWhite ? 0x00FF000000000000ull : 0xFF00ull;
  {
    u64 pawns = pos.bitboards[kPawn][us];
    while (pawns) {
      const int from = PopLsb(pawns);
      u64 destinations = PawnAttacks(us, from) & theirs;
      while (destinations) {
        const int to = PopLsb(destinations);
        const u32 word = WithCapture(MoveWord(from, to, kPawn), PieceTypeOn(pos, to));
        if (kSquareBit[to] & lastRank) {
          for (int promotion : kPromotionPieces)
            list[count++] =
                WithPromotion(word, promotion) | GivesCheckBit(checkSquares, promotion, to);
        } else {
          list[count++] = word | GivesCheckBit(checkSquares, kPawn, to);
        }
      }
    }
  }
  if (EnPassantVictim(pos) >= 0) {
    const int ep = pos.epSquare;
    int origins[2];
    const int originCount = EnPassantOrigins(pos, origins);
    for (int i = 0; i < originCount; ++i)
      list[count++] = WithCapture(MoveWord(origins[i], ep, kPawn), kPawn) | kEnPassantFlag |
                      GivesCheckBit(checkSquares, kPawn, ep);
  }
  {
    u64 pawns = pos.bitboards[kPawn][us] & seventhRank;
    while (pawns) {
      const int from = PopLsb(pawns);
      const int to = us == kWhite ? from + 8 : from - 8;
      if ((occ >> to) & 1) continue;
      const u32 word = MoveWord(from, to, kPawn);
      for (int promotion : kPromotionPieces)
        list[count++] = WithPromotion(word, promotion) | GivesCheckBit(checkSquares, promotion, to);
    }
  }

  count = GenerateGroup(pos, map, kQueen, kQueenSlot, theirs, true, checkSquares, list, count);
  count = GenerateGroup(pos, map, kRook, kRookSlot, theirs, true, checkSquares, list, count);
  return GenerateGroup(pos, map, kBishop, kBishopSlot, theirs, true, checkSquares, list, count);
}

bool CastlingUnblocked(const Position& pos, int side) {
  const int us = pos.sideToMove, right = RightIndex(us, side);
  const int king = pos.castlingKingSquare[us], rook = pos.castlingRook[right];
  // The king and the rook must stand on their start squares (a FEN text can grant rights that
  // the placement does not support).
  if (!((pos.bitboards[kKing][us] >> king) & 1) || (pos.castling & kRightBits[right]) ||
      !((pos.bitboards[kRook][us] >> rook) & 1))
    return false;
  return !((pos.occupied[kWhite] | pos.occupied[kBlack]) & pos.castlingPath[right]);
}

bool KingWalkAttacked(const Position& pos, int side) {
  const int us = pos.sideToMove, them = 1 - us, right = RightIndex(us, side);
  const u64 occ =
      (pos.occupied[kWhite] | pos.occupied[kBlack]) & ~kSquareBit[pos.castlingRook[right]];
  u64 walk = pos.castlingWalk[right];
  while (walk)
    if (AttackedWith(pos, PopLsb(walk), them, occ, pos.bitboards[kPawn][them])) return true;
  return false;
}

u32 CastlingMove(const Position& pos, int side) {
  const int us = pos.sideToMove, right = RightIndex(us, side);
  const int king = pos.castlingKingSquare[us], rook = pos.castlingRook[right];
  const int kingTo = (king & 56) + (side == kKingSide ? 6 : 2);
  if (!pos.chess960 && (kingTo - king == 2 || king - kingTo == 2))
    return MoveWord(king, kingTo, kKing) | (rook == kCornerOfRight[right] ? 0 : kEnPassantFlag);
  return MoveWord(king, rook, kKing) | kEnPassantFlag;
}

bool CastlingTextMatches(const Position& pos, Move move, int from, int to) {
  const int side = CastlingSideOf(move);
  if (side < 0 || int(move.fields.from) != from) return false;
  const int us = pos.sideToMove;
  const int kingTo = (from & 56) + (side == kKingSide ? 6 : 2);
  return int(move.fields.to) == to || pos.castlingRook[RightIndex(us, side)] == to ||
         (to == kingTo && (to - from == 2 || from - to == 2));
}

int GenerateQuiets(const Position& pos, const AttackMap& map, Move* list, int count) {
  const int us = pos.sideToMove, them = 1 - us;
  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  const u64 empty = ~occ;
  const u64 attacked = map.attacks[them][0] | map.pawnAttacks[them];
  CheckSquares checkSquares;
  FillCheckSquares(pos, map, checkSquares);

  // The attack map is enough while the rook stands on its corner: beyond it there is nothing
  // for it to shield. Off the corner the walk is asked again with the rook lifted.
  for (int side = kKingSide; side <= kQueenSide; ++side) {
    const int right = RightIndex(us, side);
    if (CastlingUnblocked(pos, side) && !(attacked & pos.castlingWalk[right]) &&
        (pos.castlingRook[right] == kCornerOfRight[right] || !KingWalkAttacked(pos, side)))
      list[count++] = CastlingMove(pos, side);
  }

  count = GenerateGroup(pos, map, kKnight, kKnightSlot, empty, false, checkSquares, list, count);
  count = GenerateGroup(pos, map, kBishop, kBishopSlot, empty, false, checkSquares, list, count);
  count = GenerateGroup(pos, map, kRook, kRookSlot, empty, false, checkSquares, list, count);
  count = GenerateGroup(pos, map, kQueen, kQueenSlot, empty, false, checkSquares, list, count);

  // Pawn pushes (pawns on their seventh rank promote in the capture stage).
  const u64 pushOrigins = us == kWhite ? 0x0000FFFFFFFFFF00ull : 0x00FFFFFFFFFF0000ull;
  const u64 secondRank = us == kWhite ? 0xFF00ull : 0x00FF000000000000ull;
  const int step = us == kWhite ? 8 : -8;
  u64 pawns = pos.bitboards[kPawn][us] & pushOrigins;
  while (pawns) {
    const int from = PopLsb(pawns);
    const int first = from + step;
    if ((occ >> first) & 1) continue;
    list[count++] = MoveWord(from, first, kPawn) | GivesCheckBit(checkSquares, kPawn, first);
    if (kSquareBit[from] & secondRank) {
      const int second = first + step;
      if (!((occ >> second) & 1))
        list[count++] = MoveWord(from, second, kPawn) | GivesCheckBit(checkSquares, kPawn, second);
    }
  }

  // King steps.
  {
    const int from = map.squares[us][kKingSlot];
    u64 destinations = map.attacks[us][kKingSlot] & empty & ~map.attacks[them][0];
    while (destinations) list[count++] = MoveWord(from, PopLsb(destinations), kKing);
  }
  return count;
}

Move CompleteMove(const Position& pos, u32 word) {
  Move move(word);
  if (word == 0) return move;
  const int piece = pos.PieceTypeOn(move.fields.from);
  move.fields.piece = u32(piece);
  move.fields.captured = move.fields.enPassant ? (piece == kPawn ? u32(kPawn) : 0u)
                                               : u32(pos.PieceTypeOn(move.fields.to));
  return move;
}

bool IsPseudoLegal(const Position& pos, Move move) {
  const MoveFields& fields = move.fields;
  if (move.word == 0 || fields.from == fields.to || fields.piece == kNoPiece ||
      fields.piece > kKing)
    return false;
  const int us = pos.sideToMove;
  const int from = fields.from, to = fields.to, piece = fields.piece;
  if (!((pos.bitboards[piece][us] >> from) & 1)) return false;
  if (piece == kKing && CastlingSideOf(move) >= 0) {
    // Castling: exactly the word its generation gives, held to the same rules.
    const int side = CastlingSideOf(move);
    constexpr u32 kCompared = kMoveMask & ~kGivesCheckFlag;
    return (move.word & kCompared) == CastlingMove(pos, side) && CastlingUnblocked(pos, side) &&
           !KingWalkAttacked(pos, side);
  }
  if (fields.enPassant) return false;
  if ((pos.occupied[us] >> to) & 1) return false;
  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  const bool toOccupied = (occ >> to) & 1;
  // The promotion field must fit the move: only a pawn reaching its last rank promotes.
  const bool last = us == kWhite ? to >= 56 : to < 8;
  if (piece == kPawn && last) {
    if (fields.promotion < kKnight || fields.promotion > kQueen) return false;
  } else if (fields.promotion != 0) {
    return false;
  }

  switch (piece) {
    case kPawn: {
      const int diff = us == kWhite ? to - from : from - to;
      const int fileDelta = (to & 7) - (from & 7);
      if (diff == 8) {
        if (toOccupied) return false;
      } else if (diff == 16) {
        const int middle = (from + to) / 2;
        const bool secondRank = us == kWhite ? (from >> 3) == 1 : (from >> 3) == 6;
        if (!secondRank || toOccupied || ((occ >> middle) & 1)) return false;
      } else if (diff == 7 || diff == 9) {
        if ((fileDelta != 1 && fileDelta != -1) || !toOccupied) return false;
      } else {
        return false;
      }
      break;
    }
    case kKnight:
      if (!((pseudoAttacks[kKnight][from] >> to) & 1)) return false;
      break;
    case kBishop:
    case kRook:
    case kQueen: {
      if (!((pseudoAttacks[piece][from] >> to) & 1)) return false;
      u64 reach = 0;
      if (piece != kRook) reach |= BishopAttacks(occ, from);
      if (piece != kBishop) reach |= RookAttacks(occ, from);
      if (!((reach >> to) & 1)) return false;  // something stands between
      break;
    }
    default:  // king
      if (!((pseudoAttacks[kKing][from] >> to) & 1)) return false;
      break;
  }
  const int victim = toOccupied ? PieceTypeOn(pos, to) : 0;
  return int(fields.captured) == victim;
}

namespace {

// One line type through our king: their sliders `sliders` that this line's ray reaches
// check the king; those that reach it once our first pieces are lifted pin those pieces.
template <u64 (*Ray)(u64, int)>
inline void PinsOnLine(const Position& pos, int king, u64 occ, u64 sliders, PinsAndChecks& pins,
                       int lineType) {
  pins.line[lineType] = 0;
  const u64 seen = Ray(occ, king);
  pins.checkers |= seen & sliders;
  const u64 ours = seen & pos.occupied[pos.sideToMove];
  if (!ours) return;
  const u64 behind = Ray(occ ^ ours, king) & ~seen & sliders;
  if (!behind) return;
  // Along a line the squares below the king lie on one side of it, the rest on the other.
  const u64 below = kSquareBit[king] - 1;
  u64 pinned = 0;
  if (behind & below) pinned |= ours & below;
  if (behind & ~below) pinned |= ours & ~below;
  pins.line[lineType] = pinned;
  pins.pinned |= pinned;
}

}  // namespace

void ComputePinsAndChecks(const Position& pos, PinsAndChecks& pins) {
  const int us = pos.sideToMove, them = 1 - us;
  const int king = pos.kingSquare[us] & 63;
  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  const u64 rooks = pos.bitboards[kRook][them] | pos.bitboards[kQueen][them];
  const u64 bishops = pos.bitboards[kBishop][them] | pos.bitboards[kQueen][them];
  pins.checkers = (pseudoAttacks[kKnight][king] & pos.bitboards[kKnight][them]) |
                  (PawnAttacks(us, king) & pos.bitboards[kPawn][them]);
  pins.pinned = 0;
  pins.line[0] = pins.line[1] = pins.line[2] = pins.line[3] = 0;
  if (rooks & pseudoAttacks[kRook][king]) {
    PinsOnLine<RankAttacks>(pos, king, occ, rooks, pins, 0);
    PinsOnLine<FileAttacks>(pos, king, occ, rooks, pins, 1);
  }
  if (bishops & pseudoAttacks[kBishop][king]) {
    PinsOnLine<DiagonalAttacks>(pos, king, occ, bishops, pins, 2);
    PinsOnLine<AntiDiagonalAttacks>(pos, king, occ, bishops, pins, 3);
  }
}

u64 SafeOrigins(const Position& pos, bool inCheck) {
  if (inCheck) return 0;
  const int us = pos.sideToMove, them = 1 - us;
  const int king = pos.kingSquare[us] & 63;
  const u64 rooks = pos.bitboards[kRook][them] | pos.bitboards[kQueen][them];
  const u64 bishops = pos.bitboards[kBishop][them] | pos.bitboards[kQueen][them];
  u64 lines = 0;
  const u64 rank = u64(0xFF) << (king & 56), file = kFileMask[king & 7];
  if (rooks & rank) lines |= rank;
  if (rooks & file) lines |= file;
  if (bishops & diagonalMask[king]) lines |= diagonalMask[king];
  if (bishops & antidiagMask[king]) lines |= antidiagMask[king];
  return ~lines;
}

namespace {

// The full line through square sq of each line type: rank, file, diagonal, anti-diagonal.
inline u64 LineThrough(int lineType, int sq) {
  switch (lineType) {
    case 0: return u64(0xFF) << (sq & 56);
    case 1: return kFileMask[sq & 7];
    case 2: return diagonalMask[sq];
    default: return antidiagMask[sq];
  }
}

// Squares strictly between our king and a piece checking it from checker (none for a knight,
// a pawn or an adjacent piece): both rays along their common line meet exactly there.
inline u64 BetweenKingAnd(int king, int checker, u64 occ) {
  if ((king >> 3) == (checker >> 3)) return RankAttacks(occ, king) & RankAttacks(occ, checker);
  if ((king & 7) == (checker & 7)) return FileAttacks(occ, king) & FileAttacks(occ, checker);
  if (diagonalMask[king] & kSquareBit[checker])
    return DiagonalAttacks(occ, king) & DiagonalAttacks(occ, checker);
  if (antidiagMask[king] & kSquareBit[checker])
    return AntiDiagonalAttacks(occ, king) & AntiDiagonalAttacks(occ, checker);
  return 0;
}

// Where a piece on sq may go without uncovering its king: anywhere unless it is pinned, and
// then only along its line.
inline u64 PinAllowedSquares(const PinsAndChecks& pins, int king, int sq) {
  const u64 bit = kSquareBit[sq];
  if (!(pins.pinned & bit)) return ~u64(0);
  for (int lineType = 0; lineType < 4; ++lineType)
    if (pins.line[lineType] & bit) return LineThrough(lineType, king);
  return 0;
}

inline int AddMoves(Move* list, int count, int from, u64 targets, int pieceType,
                    const Position& pos) {
  while (targets) {
    const int to = PopLsb(targets);
    list[count++] = WithCapture(MoveWord(from, to, pieceType), PieceTypeOn(pos, to));
  }
  return count;
}

// The king's steps, judged on the board without the king (it cannot hide behind itself).
inline int AddKingSteps(const Position& pos, int king, Move* list, int count) {
  const int us = pos.sideToMove, them = 1 - us;
  u64 destinations = pseudoAttacks[kKing][king] & ~pos.occupied[us] & ~pos.bitboards[kKing][them];
  const u64 occWithoutKing = (pos.occupied[kWhite] | pos.occupied[kBlack]) ^ kSquareBit[king];
  const u64 pawns = pos.bitboards[kPawn][them];
  while (destinations) {
    const int to = PopLsb(destinations);
    if (!AttackedWith(pos, to, them, occWithoutKing, pawns))
      list[count++] = WithCapture(MoveWord(king, to, kKing), PieceTypeOn(pos, to));
  }
  return count;
}

}  // namespace

int GenerateLegalMoves(const Position& pos, Move* list) {
  const int us = pos.sideToMove, them = 1 - us;
  int count = 0;
  list[0] = 0;
  if (!pos.bitboards[kKing][us]) return 0;
  const int king = pos.kingSquare[us] & 63;
  // Their king is never a target: taking it is possible only on a board where they are
  // in check with us to move, which no game reaches.
  const u64 ours = pos.occupied[us], theirs = pos.occupied[them] & ~pos.bitboards[kKing][them];
  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  PinsAndChecks pins;
  ComputePinsAndChecks(pos, pins);

  // Two checkers: only the king moves.
  if (pins.checkers & (pins.checkers - 1)) {
    count = AddKingSteps(pos, king, list, count);
    list[count] = 0;
    return count;
  }
  // Destinations that answer a single check: taking the checker or stepping between.
  u64 targetMask = ~ours & ~pos.bitboards[kKing][them];
  if (pins.checkers) {
    u64 checkers = pins.checkers;
    const int attacker = PopLsb(checkers);
    targetMask = pins.checkers | BetweenKingAnd(king, attacker, occ);
  } else {
    for (int side = kKingSide; side <= kQueenSide; ++side)
      if (CastlingUnblocked(pos, side) && !KingWalkAttacked(pos, side))
        list[count++] = CastlingMove(pos, side);
  }

  for (int pieceType = kKnight; pieceType <= kQueen; ++pieceType) {
    u64 pieces = pos.bitboards[pieceType][us];
    if (pieceType == kKnight) pieces &= ~pins.pinned;  // a pinned knight never stays on its line
    while (pieces) {
      const int from = PopLsb(pieces);
      const u64 attacks = PieceAttacks(pieceType, from, occ);
      count = AddMoves(list, count, from,
                       attacks & ~ours & targetMask & PinAllowedSquares(pins, king, from),
                       pieceType, pos);
    }
  }

  // Pawns: pushes and captures, promotions queen first.
  const int step = us == kWhite ? 8 : -8;
  const u64 lastRank = us == kWhite ? 0xFF00000000000000ull : 0xFFull;
  const u64 secondRank = us == kWhite ? 0xFF00ull : 0x00FF000000000000ull;
  // (Pawns on the first or last rank belong to boards the search refuses; they are skipped.)
  u64 pawns = pos.bitboards[kPawn][us] & 0x00FFFFFFFFFFFF00ull;
  while (pawns) {
    const int from = PopLsb(pawns);
    const u64 allowed = targetMask & PinAllowedSquares(pins, king, from);
    u64 targets = PawnAttacks(us, from) & theirs;
    const int first = from + step;
    if (!((occ >> first) & 1)) {
      targets |= kSquareBit[first];
      if ((kSquareBit[from] & secondRank) && !((occ >> (first + step)) & 1))
        targets |= kSquareBit[first + step];
    }
    targets &= allowed;
    while (targets) {
      const int to = PopLsb(targets);
      const u32 word = WithCapture(MoveWord(from, to, kPawn), PieceTypeOn(pos, to));
      if (kSquareBit[to] & lastRank) {
        for (int promotion : kPromotionPieces) list[count++] = WithPromotion(word, promotion);
      } else {
        list[count++] = word;
      }
    }
  }

  // En passant: judged on the board it leaves, where both pawns have gone from their rank
  // and the capturing one stands on the passed square.
  const int victim = EnPassantVictim(pos);
  if (victim >= 0) {
    const int ep = pos.epSquare;
    int origins[2];
    const int originCount = EnPassantOrigins(pos, origins);
    for (int i = 0; i < originCount; ++i) {
      const u64 after = (occ ^ kSquareBit[origins[i]] ^ kSquareBit[victim]) | kSquareBit[ep];
      if (!AttackedWith(pos, king, them, after, pos.bitboards[kPawn][them] & ~kSquareBit[victim]))
        list[count++] = WithCapture(MoveWord(origins[i], ep, kPawn), kPawn) | kEnPassantFlag;
    }
  }
  count = AddKingSteps(pos, king, list, count);
  list[count] = 0;
  return count;
}
