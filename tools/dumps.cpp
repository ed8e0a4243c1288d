// Tuning dumps: the evaluation's tables written back out in the form they are defined in.
#include "tools/dumps.h"

#include "eval/packed_score.h"
#include "eval/param.h"
#include "eval/pst.h"

namespace {

// The scale of the tables as dumppst writes them (value * scale / 256): the rook endgame table
// is written doubled.
constexpr int kDumpScale = 256, kRookEndgameDumpScale = 512;

// The opening comment of eval/param_list.h, down to the line that turns formatting off.
const char* const kParamListHeader =
    "// The evaluation's parameters, one EVAL_PARAM(name, value) line each. The enum of\n"
    "// indices (eval/param.h) and the table of names and values (eval/param.cpp) are built\n"
    "// from this list: adding a parameter is adding its line. Values are signed 16-bit; Mg\n"
    "// and Eg name the middlegame and endgame halves of a term. In a family (lines that\n"
    "// differ by a number) the number counts what the term counts: RankN is the pawn's rank\n"
    "// from its owner's side, MobilityN the N squares a piece reaches. The evaluation reads\n"
    "// a family as its first line plus an offset, so its lines stay together and in order.\n"
    "// quorvin-tools tune and quorvin-tools dumpparam write this file. No include guard:\n"
    "// each reader defines EVAL_PARAM before including it.\n"
    "// clang-format off\n";

// Multiplies before dividing to keep the fraction until the end, and the division truncates toward
// zero: -3 at scale 128 is -384 / 256 = -1.
int ScaleValue(int value, int scale, int offset) { return offset + scale * value / 256; }

void WritePstTable(FILE* out, const char* name, const int8_t* table, int scale, int offset) {
  fprintf(out, "char %s[64] = {\n", name);
  for (int s = 0; s < 64; s++) {
    fprintf(out, "%d,", ScaleValue(table[s], scale, offset));
    if (s % 8 == 7) fputc('\n', out);
  }
  fputs("};\n", out);
}

}  // namespace

void DumpScaledPst(FILE* out, const char* nameMg, const char* nameEg, const int8_t* mg,
                   const int8_t* eg, int scaleMg, int scaleEg, int offsetMg, int offsetEg) {
  WritePstTable(out, nameMg, mg, scaleMg, offsetMg);
  WritePstTable(out, nameEg, eg, scaleEg, offsetEg);
}

bool DumpPst() {
  FILE* out = fopen("train/pst.h", "w+");
  if (!out) return false;
  for (int pieceType = kPawn; pieceType <= kKing; ++pieceType) {
    const PstBaseTable& mg = kPstBaseTables[PstBaseTableIndex(pieceType, 0)];
    const PstBaseTable& eg = kPstBaseTables[PstBaseTableIndex(pieceType, 1)];
    DumpScaledPst(out, mg.name, eg.name, mg.values, eg.values, kDumpScale,
                  pieceType == kRook ? kRookEndgameDumpScale : kDumpScale, 0, 0);
  }
  fclose(out);
  return true;
}

void WriteParamList(FILE* out, const int32_t* values) {
  fputs(kParamListHeader, out);
  for (int i = 0; i < kParamCount; ++i)
    fprintf(out, "EVAL_PARAM(%s, %d)\n", kParams[i].name, values[i]);
  fputs("// clang-format on\n", out);
}

bool DumpParam(const char* path) {
  FILE* out = fopen(path, "w+");
  if (!out) return false;
  int32_t values[kParamCount];
  for (int i = 0; i < kParamCount; ++i) values[i] = ParamValue(i);
  WriteParamList(out, values);
  fclose(out);
  return true;
}

void InstallScaledPst(int pieceType, const int8_t* mg, const int8_t* eg, int scaleMg, int scaleEg,
                      int offsetMg, int offsetEg) {
  if (pieceType < kPawn || pieceType > kKing) return;
  for (int s = 0; s < 64; s++) {
    int mgValue = ScaleValue(mg[s], scaleMg, offsetMg);
    int egValue = ScaleValue(eg[s], scaleEg, offsetEg);
    pstTable[pieceType][s] = Pack(mgValue, egValue);
    pstTable[pieceType + 8][s ^ 56] = Pack(-mgValue, -egValue);
  }
}

int TableMean(const int8_t* table) {
  int sum = 0;
  for (int s = 0; s < 64; s++) sum += table[s];
  return sum / 64;
}
