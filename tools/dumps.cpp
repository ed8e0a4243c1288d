// Tuning dumps: the evaluation's tables written back out in the form they are defined in.
#include "tools/dumps.h"

#include "eval/packed_score.h"
#include "eval/param.h"
#include "eval/pst.h"

namespace {

// Scales are in 256ths: 256 writes a value unchanged, and 512 turns a stored 10 into 20.
struct PstPair {
  const char* nameOpp;
  const char* nameEG;
  const int8_t* opp;
  const int8_t* eg;
  int scaleEG;  // the rook endgame table is written doubled
};

const PstPair kPstPairs[6] = {
    {"kPstPawnMg", "kPstPawnEg", kPstPawnMg, kPstPawnEg, 256},
    {"kPstKnightMg", "kPstKnightEg", kPstKnightMg, kPstKnightEg, 256},
    {"kPstBishopMg", "kPstBishopEg", kPstBishopMg, kPstBishopEg, 256},
    {"kPstRookMg", "kPstRookEg", kPstRookMg, kPstRookEg, 512},
    {"kPstQueenMg", "kPstQueenEg", kPstQueenMg, kPstQueenEg, 256},
    {"kPstKingMg", "kPstKingEg", kPstKingMg, kPstKingEg, 256},
};

// Multiplies before dividing to keep the fraction until the end, and the division truncates toward
// zero: -3 at scale 128 is -384 / 256 = -1.
int ScaleValue(int value, int scale, int offset) { return offset + scale * value / 256; }

// Breaks the line after every eighth value, so each printed row holds one rank.
void WritePstTable(FILE* f, const char* name, const int8_t* t, int scale, int offset) {
  fprintf(f, "char %s[64] = {\n", name);
  for (int s = 0; s < 64; s++) {
    fprintf(f, "%d,", ScaleValue(t[s], scale, offset));
    if (s % 8 == 7) fputc('\n', f);
  }
  fputs("};\n", f);
}

}  // namespace

void DumpScaledPst(FILE* f, const char* nameOpp, const char* nameEG, const int8_t* opp,
                   const int8_t* eg, int scaleOpp, int scaleEG, int offsetOpp, int offsetEG) {
  WritePstTable(f, nameOpp, opp, scaleOpp, offsetOpp);
  WritePstTable(f, nameEG, eg, scaleEG, offsetEG);
}

bool DumpPst() {
  // The path is relative, so the train directory must exist under the working directory. An
  // existing file is emptied on opening.
  FILE* f = fopen("train/pst.h", "w+");
  if (!f) return false;
  for (const PstPair& p : kPstPairs)
    DumpScaledPst(f, p.nameOpp, p.nameEG, p.opp, p.eg, 256, p.scaleEG, 0, 0);
  fclose(f);
  return true;
}

bool DumpParam(const char* path) {
  FILE* f = fopen(path, "w+");
  if (!f) return false;
  for (const Param& p : kParams) {
    char line[128];  // the longest name is 22 characters: every line fits
    snprintf(line, sizeof line, "Param(%s,%d),\n", p.name, p.value);
    fputs(line, f);
  }
  fclose(f);
  return true;
}

void InstallScaledPst(int pieceType, const int8_t* opp, const int8_t* eg, int scaleOpp, int scaleEG,
                      int offsetOpp, int offsetEG) {
  // Other piece types are ignored, which keeps both indexes below within the rows meant for
  // pieces.
  if (pieceType < kPawn || pieceType > kKing) return;
  for (int s = 0; s < 64; s++) {
    int op = ScaleValue(opp[s], scaleOpp, offsetOpp);
    int end = ScaleValue(eg[s], scaleEG, offsetEG);
    pstTable[pieceType][s] = Pack(op, end);
    // The other colour's entry, at index + 8, is the same value negated on the square mirrored
    // across the board's middle: s ^ 56 turns square 0 into 56 and 12 into 52. Both entries must
    // be written together to keep the evaluation symmetric.
    pstTable[pieceType + 8][s ^ 56] = Pack(-op, -end);
  }
}

int TableMean(const int8_t* table) {
  int sum = 0;
  for (int s = 0; s < 64; s++) sum += table[s];
  return sum / 64;
}
