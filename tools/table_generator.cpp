// Source-text generator for the attack tables. Every entry is computed here from its rule by
// walking the squares, independently of the tables the engine itself uses.
#include "tools/table_generator.h"

#include "board/types.h"

namespace {

// Rook attacks on one rank: bit k of occ says file k + 1 is occupied; the walk from file f
// includes the first occupied file in each direction and stops at the edge.
u8 RankAttacks(int occ, int file) {
  int blockers = occ << 1;
  int attacks = 0;
  for (int g = file + 1; g < 8; g++) {
    attacks |= 1 << g;
    if (blockers & (1 << g)) break;
  }
  for (int g = file - 1; g >= 0; g--) {
    attacks |= 1 << g;
    if (blockers & (1 << g)) break;
  }
  return u8(attacks);
}

// The squares of the line through s whose file and rank keep the given relation.
u64 Diagonal(int sq, bool anti) {
  u64 mask = 0;
  for (int q = 0; q < 64; q++) {
    bool onLine = anti ? (q & 7) + (q >> 3) == (sq & 7) + (sq >> 3)
                       : (q & 7) - (q >> 3) == (sq & 7) - (sq >> 3);
    if (onLine) mask |= u64(1) << q;
  }
  return mask;
}

// The a-file squares attacked by a rook on a-file square rank * 8; bit k of occ says a-file
// square (6 - k) * 8 is occupied.
u64 AFileEntry(int occ, int rank) {
  u64 mask = 0;
  const u8 walk = RankAttacks(occ, 7 - rank);
  for (int f = 0; f < 8; f++)
    if (walk & (1 << f)) mask |= u64(1) << ((7 - f) * 8);
  return mask;
}

unsigned long High32(u64 bits) { return (unsigned long)u32(bits >> 32); }
unsigned long Low32(u64 bits) { return (unsigned long)u32(bits); }

void WriteDiagonalMasks(FILE* out, const char* name, bool anti) {
  fprintf(out, "const u64 %s[64] = { \n", name);
  for (int sq = 0; sq < 64; sq++) {
    u64 mask = Diagonal(sq, anti);
    fprintf(out, "\t 0x%08lx%08lxull,\n", High32(mask), Low32(mask));
  }
  fprintf(out, "};\n");
}

void WriteTable64x8(FILE* out, const char* name, u64 (*source)(int occ, int index)) {
  fprintf(out, "const u64 %s[64][8] = { // [occ64][file] \n", name);
  for (int occ = 0; occ < 64; occ++) {
    fprintf(out, "\t{ ");
    for (int i = 0; i < 8; i++) {
      u64 value = source(occ, i);
      fprintf(out, "0x%08lx%08lxull,", High32(value), Low32(value));
    }
    fprintf(out, "},\n");
  }
  fprintf(out, "};\n");
}

u64 FillUpEntry(int occ, int file) { return u64(RankAttacks(occ, file)) * 0x0101010101010101ull; }

}  // namespace

void GenerateAttackTables(FILE* out) {
  WriteDiagonalMasks(out, "diagonalMask", false);
  WriteDiagonalMasks(out, "antidiagMask", true);
  fprintf(out, "const u8 firstRankAttacks[64][8] = { // [occ64][file] \n");
  for (int occ = 0; occ < 64; occ++) {
    fprintf(out, "\t{  // occ == %d \n", occ);
    for (int file = 0; file < 8; file++) fprintf(out, "0x%02x,", RankAttacks(occ, file));
    fprintf(out, "\t},\n");
  }
  fprintf(out, "};\n");
  WriteTable64x8(out, "fillUpAttacks", FillUpEntry);
  WriteTable64x8(out, "aFileAttacks", AFileEntry);
}
