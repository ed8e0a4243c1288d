// Source-text generator for the attack tables. Every entry is computed here from its rule by
// walking the squares, independently of the tables the engine itself uses.
#include "tools/table_generator.h"

#include "board/types.h"

namespace {

// Rook attacks on one rank: bit k of occ says file k + 1 is occupied; the walk from file f
// includes the first occupied file in each direction and stops at the edge.
u8 RankAttacks(int occ, int f) {
  int blockers = occ << 1;
  int r = 0;
  for (int g = f + 1; g < 8; g++) {
    r |= 1 << g;
    if (blockers & (1 << g)) break;
  }
  for (int g = f - 1; g >= 0; g--) {
    r |= 1 << g;
    if (blockers & (1 << g)) break;
  }
  return u8(r);
}

// The squares of the line through s whose file and rank keep the given relation.
u64 Diagonal(int s, bool anti) {
  u64 m = 0;
  for (int q = 0; q < 64; q++) {
    bool en =
        anti ? (q & 7) + (q >> 3) == (s & 7) + (s >> 3) : (q & 7) - (q >> 3) == (s & 7) - (s >> 3);
    if (en) m |= u64(1) << q;
  }
  return m;
}

// The a-file squares attacked by a rook on a-file square r * 8; bit k of occ says a-file
// square (6 - k) * 8 is occupied.
u64 AFileEntry(int occ, int r) {
  u64 m = 0;
  u8 rank = RankAttacks(occ, 7 - r);
  for (int f = 0; f < 8; f++)
    if (rank & (1 << f)) m |= u64(1) << ((7 - f) * 8);
  return m;
}

unsigned long High32(u64 x) { return (unsigned long)u32(x >> 32); }
unsigned long Low32(u64 x) { return (unsigned long)u32(x); }

void WriteDiagonalMasks(FILE* out, const char* name, bool anti) {
  fprintf(out, "const u64 %s[64] = { \n", name);
  for (int s = 0; s < 64; s++) {
    u64 m = Diagonal(s, anti);
    fprintf(out, "\t 0x%08lx%08lxull,\n", High32(m), Low32(m));
  }
  fprintf(out, "};\n");
}

void WriteTable64x8(FILE* out, const char* name, u64 (*source)(int occ, int i)) {
  fprintf(out, "const u64 %s[64][8] = { // [occ64][file] \n", name);
  for (int occ = 0; occ < 64; occ++) {
    fprintf(out, "\t{ ");
    for (int i = 0; i < 8; i++) {
      u64 v = source(occ, i);
      fprintf(out, "0x%08lx%08lxull,", High32(v), Low32(v));
    }
    fprintf(out, "},\n");
  }
  fprintf(out, "};\n");
}

u64 FillUpEntry(int occ, int f) { return u64(RankAttacks(occ, f)) * 0x0101010101010101ull; }

}  // namespace

void GenerateAttackTables(FILE* out) {
  WriteDiagonalMasks(out, "diagonalMask", false);
  WriteDiagonalMasks(out, "antidiagMask", true);
  fprintf(out, "const u8 firstRankAttacks[64][8] = { // [occ64][file] \n");
  for (int occ = 0; occ < 64; occ++) {
    fprintf(out, "\t{  // occ == %d \n", occ);
    for (int f = 0; f < 8; f++) fprintf(out, "0x%02x,", RankAttacks(occ, f));
    fprintf(out, "\t},\n");
  }
  fprintf(out, "};\n");
  WriteTable64x8(out, "fillUpAttacks", FillUpEntry);
  WriteTable64x8(out, "aFileAttacks", AFileEntry);
}
