// Source-text generator for the attack tables. Every entry is computed here from its rule by
// walking the squares, independently of the tables the engine itself uses.
#include "tools/generador.h"

#include "board/tipos.h"
#include "board/salida.h"

namespace {

// Rook attacks on one rank: bit k of occ says file k + 1 is occupied; the walk from file f
// includes the first occupied file in each direction and stops at the edge.
u8 PrimeraFila(int occ, int f) {
  int ocupada = occ << 1;
  int r = 0;
  for (int g = f + 1; g < 8; g++) {
    r |= 1 << g;
    if (ocupada & (1 << g)) break;
  }
  for (int g = f - 1; g >= 0; g--) {
    r |= 1 << g;
    if (ocupada & (1 << g)) break;
  }
  return u8(r);
}

// The squares of the line through s whose file and rank keep the given relation.
u64 Diagonal(int s, bool anti) {
  u64 m = 0;
  for (int q = 0; q < 64; q++) {
    bool en = anti ? (q & 7) + (q >> 3) == (s & 7) + (s >> 3)
                   : (q & 7) - (q >> 3) == (s & 7) - (s >> 3);
    if (en) m |= u64(1) << q;
  }
  return m;
}

// The a-file squares attacked by a rook on a-file square r * 8; bit k of occ says a-file
// square (6 - k) * 8 is occupied.
u64 ColumnaA(int occ, int r) {
  u64 m = 0;
  u8 fila = PrimeraFila(occ, 7 - r);
  for (int f = 0; f < 8; f++)
    if (fila & (1 << f)) m |= u64(1) << ((7 - f) * 8);
  return m;
}

unsigned long Alto(u64 x) { return (unsigned long)u32(x >> 32); }
unsigned long Bajo(u64 x) { return (unsigned long)u32(x); }

void Mascaras(const char* nombre, bool anti) {
  LogPrint("const u64 %s[64] = { \n", nombre);
  for (int s = 0; s < 64; s++) {
    u64 m = Diagonal(s, anti);
    LogPrint("\t 0x%08lx%08lxull,\n", Alto(m), Bajo(m));
  }
  LogPrint("};\n");
}

void Tabla64x8(const char* nombre, u64 (*entrada)(int occ, int i)) {
  LogPrint("const u64 %s[64][8] = { // [occ64][file] \n", nombre);
  for (int occ = 0; occ < 64; occ++) {
    LogPrint("\t{ ");
    for (int i = 0; i < 8; i++) {
      u64 v = entrada(occ, i);
      LogPrint("0x%08lx%08lxull,", Alto(v), Bajo(v));
    }
    LogPrint("},\n");
  }
  LogPrint("};\n");
}

u64 Relleno(int occ, int f) { return u64(PrimeraFila(occ, f)) * 0x0101010101010101ull; }

}  // namespace

void GeneraTablas() {
  logEnabled = 1;
  Mascaras("diagonalMask", false);
  Mascaras("antidiagMask", true);
  LogPrint("const u8 firstRankAttacks[64][8] = { // [occ64][file] \n");
  for (int occ = 0; occ < 64; occ++) {
    LogPrint("\t{  // occ == %d \n", occ);
    for (int f = 0; f < 8; f++) LogPrint("0x%02x,", PrimeraFila(occ, f));
    LogPrint("\t},\n");
  }
  LogPrint("};\n");
  Tabla64x8("fillUpAttacks", Relleno);
  Tabla64x8("aFileAttacks", ColumnaA);
  logEnabled = 0;
}
