// Move generation: attack map, the staged pseudo-legal generators, castling, en passant, the
// pseudo-legality test and the legal generator.
#include "board/movegen.h"

#include "board/bitboard.h"

namespace {

inline u32 MoveWord(int from, int to, int piece) {
  return u32(from) | u32(to) << 6 | u32(piece) << 20;
}
inline u32 WithPromotion(u32 m, int promotion) { return m | u32(promotion) << 12; }
inline u32 WithCapture(u32 m, int captured) { return m | u32(captured) << 16; }

inline int PieceTypeOn(const Position& pos, int s) { return pos.mailbox[s] & 7; }

// Promotion pieces in the order every generator lists them.
const int kPromotionPieces[4] = {kQueen, kRook, kBishop, kKnight};

// Destinations from which a piece of each type gives direct check, with the occupancy before
// the move (AttackMap::DirectCheckSquares by type, looked up once per generation).
typedef u64 CheckSquares[8];
inline void FillCheckSquares(const Position& pos, const AttackMap& m, CheckSquares& j) {
  for (int pieceType = 0; pieceType < 8; ++pieceType)
    j[pieceType] = m.DirectCheckSquares(pos, pieceType);
}
inline u32 GivesCheckBit(const CheckSquares& j, int pieceType, int to) {
  return ((j[pieceType] >> to) & 1) ? kGivesCheckFlag : 0;
}

// The moves of every piece of one slot group to the squares of `targets`, in slot order and
// ascending destination; captures carry the captured type.
inline int GenerateGroup(const Position& pos, const AttackMap& m, int pieceType, int base,
                         u64 targets, bool captures, const CheckSquares& j, Move* list, int n) {
  const int us = pos.sideToMove;
  for (int i = 0; i < m.counts[pieceType][us]; ++i) {
    const int from = m.squares[us][base + i];
    u64 b = m.attacks[us][base + i] & targets;
    while (b) {
      const int to = PopLsb(b);
      u32 w = MoveWord(from, to, pieceType) | GivesCheckBit(j, pieceType, to);
      if (captures) w = WithCapture(w, PieceTypeOn(pos, to));
      list[n++] = w;
    }
  }
  return n;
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
  int n = 0;
  for (int k = 0; k < 2; ++k)
    if (fileOk[k] && ((pos.bitboards[kPawn][us] >> candidates[k]) & 1))
      origins[n++] = candidates[k];
  return n;
}

}  // namespace

void AttackMap::Compute(const Position& pos) {
  const u64 whitePawns = pos.bitboards[kPawn][kWhite], blackPawns = pos.bitboards[kPawn][kBlack];
  pawnAttacks[kWhite] = PawnAttackSet(kWhite, whitePawns);
  pawnAttacks[kBlack] = PawnAttackSet(kBlack, blackPawns);

  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  for (int c = kWhite; c <= kBlack; ++c) {
    u64 b = pos.bitboards[kKing][c];
    // A playable position has one king per side; without one the king slot is simply empty.
    const int sq = b ? PopLsb(b) : pos.kingSquare[c] & 63;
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
      u64 b = pos.bitboards[t][c];
      u64 group = 0;
      int n = 0;
      // A group holds every piece of a playable position; on any other board the excess
      // is left out rather than written past the group.
      while (b && n < kGroupSlots) {
        const int sq = PopLsb(b);
        const u64 a = PieceAttacks(t, sq, occ);
        attacks[c][kFirstSlot[t] + n] = a;
        squares[c][kFirstSlot[t] + n] = sq;
        group |= a;
        ++n;
      }
      counts[t][c] = n;
      groupAttacks[c][t] = group;
      total |= group;
    }
    attacks[c][0] = total;
  }
}

int GenerateCaptures(const Position& pos, const AttackMap& m, Move* list, int n) {
  const int us = pos.sideToMove, them = 1 - us;
  const u64 theirs = pos.occupied[them];
  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  CheckSquares j;
  FillCheckSquares(pos, m, j);

  n = GenerateGroup(pos, m, kKnight, kKnightSlot, theirs, true, j, list, n);
  {
    const int from = m.squares[us][kKingSlot];
    u64 b = m.attacks[us][kKingSlot] & theirs & ~m.attacks[them][0];
    while (b) {
      const int to = PopLsb(b);
      list[n++] = WithCapture(MoveWord(from, to, kKing), PieceTypeOn(pos, to));
    }
  }

  // Pawns: captures, en passant, promotions without capture; promotions queen first.
  const u64 lastRank = us == kWhite ? 0xFF00000000000000ull : 0xFFull;
  const u64 seventhRank = us == kWhite ? 0x00FF000000000000ull : 0xFF00ull;
  {
    u64 p = pos.bitboards[kPawn][us];
    while (p) {
      const int from = PopLsb(p);
      u64 b = PawnAttacks(us, from) & theirs;
      while (b) {
        const int to = PopLsb(b);
        const u32 w = WithCapture(MoveWord(from, to, kPawn), PieceTypeOn(pos, to));
        if (kSquareBit[to] & lastRank) {
          for (int promotion : kPromotionPieces)
            list[n++] = WithPromotion(w, promotion) | GivesCheckBit(j, promotion, to);
        } else {
          list[n++] = w | GivesCheckBit(j, kPawn, to);
        }
      }
    }
  }
  if (EnPassantVictim(pos) >= 0) {
    const int ep = pos.epSquare;
    int origins[2];
    const int k = EnPassantOrigins(pos, origins);
    for (int i = 0; i < k; ++i)
      list[n++] = WithCapture(MoveWord(origins[i], ep, kPawn), kPawn) | kEnPassantFlag |
                  GivesCheckBit(j, kPawn, ep);
  }
  {
    u64 p = pos.bitboards[kPawn][us] & seventhRank;
    while (p) {
      const int from = PopLsb(p);
      const int to = us == kWhite ? from + 8 : from - 8;
      if ((occ >> to) & 1) continue;
      const u32 w = MoveWord(from, to, kPawn);
      for (int promotion : kPromotionPieces)
        list[n++] = WithPromotion(w, promotion) | GivesCheckBit(j, promotion, to);
    }
  }

  n = GenerateGroup(pos, m, kQueen, kQueenSlot, theirs, true, j, list, n);
  n = GenerateGroup(pos, m, kRook, kRookSlot, theirs, true, j, list, n);
  return GenerateGroup(pos, m, kBishop, kBishopSlot, theirs, true, j, list, n);
}

bool CastlingUnblocked(const Position& pos, int side) {
  const int us = pos.sideToMove, r = RightIndex(us, side);
  const int king = pos.castlingKingSquare[us], rook = pos.castlingRook[r];
  // The king and the rook must stand on their start squares (a FEN text can grant rights that
  // the placement does not support).
  if (!((pos.bitboards[kKing][us] >> king) & 1) || (pos.castling & kRightBits[r]) ||
      !((pos.bitboards[kRook][us] >> rook) & 1))
    return false;
  return !((pos.occupied[kWhite] | pos.occupied[kBlack]) & pos.castlingPath[r]);
}

bool KingWalkAttacked(const Position& pos, int side) {
  const int us = pos.sideToMove, them = 1 - us, r = RightIndex(us, side);
  const u64 occ = (pos.occupied[kWhite] | pos.occupied[kBlack]) & ~kSquareBit[pos.castlingRook[r]];
  u64 walk = pos.castlingWalk[r];
  while (walk)
    if (AttackedWith(pos, PopLsb(walk), them, occ, pos.bitboards[kPawn][them])) return true;
  return false;
}

u32 CastlingMove(const Position& pos, int side) {
  const int us = pos.sideToMove, r = RightIndex(us, side);
  const int king = pos.castlingKingSquare[us], rook = pos.castlingRook[r];
  const int kingTo = (king & 56) + (side == kKingSide ? 6 : 2);
  if (!pos.chess960 && (kingTo - king == 2 || king - kingTo == 2))
    return MoveWord(king, kingTo, kKing) | (rook == kCornerOfRight[r] ? 0 : kEnPassantFlag);
  return MoveWord(king, rook, kKing) | kEnPassantFlag;
}

bool CastlingTextMatches(const Position& pos, Move m, int from, int to) {
  const int side = CastlingSideOf(m);
  if (side < 0 || int(m.fields.from) != from) return false;
  const int us = pos.sideToMove;
  const int kingTo = (from & 56) + (side == kKingSide ? 6 : 2);
  return int(m.fields.to) == to || pos.castlingRook[RightIndex(us, side)] == to ||
         (to == kingTo && (to - from == 2 || from - to == 2));
}

int GenerateQuiets(const Position& pos, const AttackMap& m, Move* list, int n) {
  const int us = pos.sideToMove, them = 1 - us;
  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  const u64 empty = ~occ;
  const u64 attacked = m.attacks[them][0] | m.pawnAttacks[them];
  CheckSquares j;
  FillCheckSquares(pos, m, j);

  // The attack map is enough while the rook stands on its corner: beyond it there is nothing
  // for it to shield. Off the corner the walk is asked again with the rook lifted.
  for (int side = kKingSide; side <= kQueenSide; ++side) {
    const int r = RightIndex(us, side);
    if (CastlingUnblocked(pos, side) && !(attacked & pos.castlingWalk[r]) &&
        (pos.castlingRook[r] == kCornerOfRight[r] || !KingWalkAttacked(pos, side)))
      list[n++] = CastlingMove(pos, side);
  }

  n = GenerateGroup(pos, m, kKnight, kKnightSlot, empty, false, j, list, n);
  n = GenerateGroup(pos, m, kBishop, kBishopSlot, empty, false, j, list, n);
  n = GenerateGroup(pos, m, kRook, kRookSlot, empty, false, j, list, n);
  n = GenerateGroup(pos, m, kQueen, kQueenSlot, empty, false, j, list, n);

  // Pawn pushes (pawns on their seventh rank promote in the capture stage).
  const u64 pushOrigins = us == kWhite ? 0x0000FFFFFFFFFF00ull : 0x00FFFFFFFFFF0000ull;
  const u64 secondRank = us == kWhite ? 0xFF00ull : 0x00FF000000000000ull;
  const int step = us == kWhite ? 8 : -8;
  u64 p = pos.bitboards[kPawn][us] & pushOrigins;
  while (p) {
    const int from = PopLsb(p);
    const int first = from + step;
    if ((occ >> first) & 1) continue;
    list[n++] = MoveWord(from, first, kPawn) | GivesCheckBit(j, kPawn, first);
    if (kSquareBit[from] & secondRank) {
      const int second = first + step;
      if (!((occ >> second) & 1))
        list[n++] = MoveWord(from, second, kPawn) | GivesCheckBit(j, kPawn, second);
    }
  }

  // King steps.
  {
    const int from = m.squares[us][kKingSlot];
    u64 b = m.attacks[us][kKingSlot] & empty & ~m.attacks[them][0];
    while (b) list[n++] = MoveWord(from, PopLsb(b), kKing);
  }
  return n;
}

Move CompleteMove(const Position& pos, u32 word) {
  Move m(word);
  if (word == 0) return m;
  const int piece = pos.PieceTypeOn(m.fields.from);
  m.fields.piece = u32(piece);
  m.fields.captured =
      m.fields.enPassant ? (piece == kPawn ? u32(kPawn) : 0u) : u32(pos.PieceTypeOn(m.fields.to));
  return m;
}

bool IsPseudoLegal(const Position& pos, Move h) {
  const MoveFields& j = h.fields;
  if (h.word == 0 || j.from == j.to || j.piece == kNoPiece || j.piece > kKing) return false;
  const int us = pos.sideToMove;
  const int from = j.from, to = j.to, piece = j.piece;
  if (!((pos.bitboards[piece][us] >> from) & 1)) return false;
  if (piece == kKing && CastlingSideOf(h) >= 0) {
    // Castling: exactly the word its generation gives, held to the same rules.
    const int side = CastlingSideOf(h);
    constexpr u32 kCompared = kMoveMask & ~kGivesCheckFlag;
    return (h.word & kCompared) == CastlingMove(pos, side) && CastlingUnblocked(pos, side) &&
           !KingWalkAttacked(pos, side);
  }
  if (j.enPassant) return false;
  if ((pos.occupied[us] >> to) & 1) return false;
  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  const bool toOccupied = (occ >> to) & 1;
  // The promotion field must fit the move: only a pawn reaching its last rank promotes.
  const bool last = us == kWhite ? to >= 56 : to < 8;
  if (piece == kPawn && last) {
    if (j.promotion < kKnight || j.promotion > kQueen) return false;
  } else if (j.promotion != 0) {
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
  return int(j.captured) == victim;
}

namespace {

// One line type through our king k: their sliders `sliders` that this line's ray reaches
// check the king; those that reach it once our first pieces are lifted pin those pieces.
template <u64 (*Ray)(u64, int)>
inline void PinsOnLine(const Position& pos, int k, u64 occ, u64 sliders, PinsAndChecks& c, int l) {
  c.line[l] = 0;
  const u64 seen = Ray(occ, k);
  c.checkers |= seen & sliders;
  const u64 ours = seen & pos.occupied[pos.sideToMove];
  if (!ours) return;
  const u64 behind = Ray(occ ^ ours, k) & ~seen & sliders;
  if (!behind) return;
  // Along a line the squares below the king lie on one side of it, the rest on the other.
  const u64 below = kSquareBit[k] - 1;
  u64 pinned = 0;
  if (behind & below) pinned |= ours & below;
  if (behind & ~below) pinned |= ours & ~below;
  c.line[l] = pinned;
  c.pinned |= pinned;
}

}  // namespace

void ComputePinsAndChecks(const Position& pos, PinsAndChecks& c) {
  const int us = pos.sideToMove, them = 1 - us;
  const int k = pos.kingSquare[us] & 63;
  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  const u64 rooks = pos.bitboards[kRook][them] | pos.bitboards[kQueen][them];
  const u64 bishops = pos.bitboards[kBishop][them] | pos.bitboards[kQueen][them];
  c.checkers = (pseudoAttacks[kKnight][k] & pos.bitboards[kKnight][them]) |
               (PawnAttacks(us, k) & pos.bitboards[kPawn][them]);
  c.pinned = 0;
  c.line[0] = c.line[1] = c.line[2] = c.line[3] = 0;
  if (rooks & pseudoAttacks[kRook][k]) {
    PinsOnLine<RankAttacks>(pos, k, occ, rooks, c, 0);
    PinsOnLine<FileAttacks>(pos, k, occ, rooks, c, 1);
  }
  if (bishops & pseudoAttacks[kBishop][k]) {
    PinsOnLine<DiagonalAttacks>(pos, k, occ, bishops, c, 2);
    PinsOnLine<AntiDiagonalAttacks>(pos, k, occ, bishops, c, 3);
  }
}

u64 SafeOrigins(const Position& pos, bool inCheck) {
  if (inCheck) return 0;
  const int us = pos.sideToMove, them = 1 - us;
  const int k = pos.kingSquare[us] & 63;
  const u64 rooks = pos.bitboards[kRook][them] | pos.bitboards[kQueen][them];
  const u64 bishops = pos.bitboards[kBishop][them] | pos.bitboards[kQueen][them];
  u64 lines = 0;
  const u64 rank = u64(0xFF) << (k & 56), file = kFileMask[k & 7];
  if (rooks & rank) lines |= rank;
  if (rooks & file) lines |= file;
  if (bishops & diagonalMask[k]) lines |= diagonalMask[k];
  if (bishops & antidiagMask[k]) lines |= antidiagMask[k];
  return ~lines;
}

namespace {

// The full line through square s of each line type: rank, file, diagonal, anti-diagonal.
inline u64 LineThrough(int l, int s) {
  switch (l) {
    case 0: return u64(0xFF) << (s & 56);
    case 1: return kFileMask[s & 7];
    case 2: return diagonalMask[s];
    default: return antidiagMask[s];
  }
}

// Squares strictly between our king k and a piece checking it from c (none for a knight,
// a pawn or an adjacent piece): both rays along their common line meet exactly there.
inline u64 BetweenKingAnd(int k, int c, u64 occ) {
  if ((k >> 3) == (c >> 3)) return RankAttacks(occ, k) & RankAttacks(occ, c);
  if ((k & 7) == (c & 7)) return FileAttacks(occ, k) & FileAttacks(occ, c);
  if (diagonalMask[k] & kSquareBit[c]) return DiagonalAttacks(occ, k) & DiagonalAttacks(occ, c);
  if (antidiagMask[k] & kSquareBit[c])
    return AntiDiagonalAttacks(occ, k) & AntiDiagonalAttacks(occ, c);
  return 0;
}

// Where a piece on s may go without uncovering its king: anywhere unless it is pinned, and
// then only along its line.
inline u64 PinAllowedSquares(const PinsAndChecks& c, int k, int s) {
  const u64 b = kSquareBit[s];
  if (!(c.pinned & b)) return ~u64(0);
  for (int l = 0; l < 4; ++l)
    if (c.line[l] & b) return LineThrough(l, k);
  return 0;
}

inline int AddMoves(Move* list, int n, int from, u64 targets, int pieceType, const Position& pos) {
  while (targets) {
    const int to = PopLsb(targets);
    list[n++] = WithCapture(MoveWord(from, to, pieceType), PieceTypeOn(pos, to));
  }
  return n;
}

// The king's steps, judged on the board without the king (it cannot hide behind itself).
inline int AddKingSteps(const Position& pos, int k, Move* list, int n) {
  const int us = pos.sideToMove, them = 1 - us;
  u64 b = pseudoAttacks[kKing][k] & ~pos.occupied[us] & ~pos.bitboards[kKing][them];
  const u64 occWithoutKing = (pos.occupied[kWhite] | pos.occupied[kBlack]) ^ kSquareBit[k];
  const u64 pawns = pos.bitboards[kPawn][them];
  while (b) {
    const int to = PopLsb(b);
    if (!AttackedWith(pos, to, them, occWithoutKing, pawns))
      list[n++] = WithCapture(MoveWord(k, to, kKing), PieceTypeOn(pos, to));
  }
  return n;
}

}  // namespace

int GenerateLegalMoves(const Position& pos, Move* list) {
  const int us = pos.sideToMove, them = 1 - us;
  int n = 0;
  list[0] = 0;
  if (!pos.bitboards[kKing][us]) return 0;
  const int k = pos.kingSquare[us] & 63;
  // Their king is never a target: taking it is possible only on a board where they are in
  // check with us to move, which no game reaches.
  const u64 ours = pos.occupied[us], theirs = pos.occupied[them] & ~pos.bitboards[kKing][them];
  const u64 occ = pos.occupied[kWhite] | pos.occupied[kBlack];
  PinsAndChecks c;
  ComputePinsAndChecks(pos, c);

  // Two checkers: only the king moves.
  if (c.checkers & (c.checkers - 1)) {
    n = AddKingSteps(pos, k, list, n);
    list[n] = 0;
    return n;
  }
  // Destinations that answer a single check: taking the checker or stepping between.
  u64 targetMask = ~ours & ~pos.bitboards[kKing][them];
  if (c.checkers) {
    u64 t = c.checkers;
    const int attacker = PopLsb(t);
    targetMask = c.checkers | BetweenKingAnd(k, attacker, occ);
  } else {
    for (int side = kKingSide; side <= kQueenSide; ++side)
      if (CastlingUnblocked(pos, side) && !KingWalkAttacked(pos, side))
        list[n++] = CastlingMove(pos, side);
  }

  for (int pieceType = kKnight; pieceType <= kQueen; ++pieceType) {
    u64 pieces = pos.bitboards[pieceType][us];
    if (pieceType == kKnight) pieces &= ~c.pinned;  // a pinned knight never stays on its line
    while (pieces) {
      const int s = PopLsb(pieces);
      const u64 a = PieceAttacks(pieceType, s, occ);
      n = AddMoves(list, n, s, a & ~ours & targetMask & PinAllowedSquares(c, k, s), pieceType, pos);
    }
  }

  // Pawns: pushes and captures, promotions queen first.
  const int step = us == kWhite ? 8 : -8;
  const u64 lastRank = us == kWhite ? 0xFF00000000000000ull : 0xFFull;
  const u64 secondRank = us == kWhite ? 0xFF00ull : 0x00FF000000000000ull;
  // (Pawns on the first or last rank belong to boards the search refuses; they are skipped.)
  u64 pawns = pos.bitboards[kPawn][us] & 0x00FFFFFFFFFFFF00ull;
  while (pawns) {
    const int s = PopLsb(pawns);
    const u64 allowed = targetMask & PinAllowedSquares(c, k, s);
    u64 targets = PawnAttacks(us, s) & theirs;
    const int first = s + step;
    if (!((occ >> first) & 1)) {
      targets |= kSquareBit[first];
      if ((kSquareBit[s] & secondRank) && !((occ >> (first + step)) & 1))
        targets |= kSquareBit[first + step];
    }
    targets &= allowed;
    while (targets) {
      const int to = PopLsb(targets);
      const u32 w = WithCapture(MoveWord(s, to, kPawn), PieceTypeOn(pos, to));
      if (kSquareBit[to] & lastRank) {
        for (int promotion : kPromotionPieces) list[n++] = WithPromotion(w, promotion);
      } else {
        list[n++] = w;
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
      if (!AttackedWith(pos, k, them, after, pos.bitboards[kPawn][them] & ~kSquareBit[victim]))
        list[n++] = WithCapture(MoveWord(origins[i], ep, kPawn), kPawn) | kEnPassantFlag;
    }
  }
  n = AddKingSteps(pos, k, list, n);
  list[n] = 0;
  return n;
}
