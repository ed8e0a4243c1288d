// Tuning dumps: the evaluation's tables written back out in the form they are defined in.
#include "tools/volcados.h"

#include "eval/packed.h"
#include "eval/param.h"
#include "eval/pst.h"

namespace {

struct ParPst {
  const char* nombreOpp;
  const char* nombreEG;
  const int8_t* opp;
  const int8_t* eg;
  // Scales are in 256ths: 256 writes the endgame values unchanged, 512 doubles them.
  int escalaEG;  // the rook endgame table is written doubled
};

const ParPst kPares[6] = {
    {"PstPawnOpp", "PstPawnEG", PstPawnOpp, PstPawnEG, 256},
    {"PstKnightOpp", "PstKnightEG", PstKnightOpp, PstKnightEG, 256},
    {"PstBishopOpp", "PstBishopEG", PstBishopOpp, PstBishopEG, 256},
    {"PstRookOpp", "PstRookEG", PstRookOpp, PstRookEG, 512},
    {"PstQueenOpp", "PstQueenEG", PstQueenOpp, PstQueenEG, 256},
    {"PstKingOpp", "PstKingEG", PstKingOpp, PstKingEG, 256},
};

// Multiplies before dividing, so the fraction is lost only once, toward zero: 3 at scale 128 gives
// 384 / 256 = 1, and -3 gives -1. The offset is added after that and is not scaled itself.
int Escala(int valor, int escala, int offset) { return offset + escala * valor / 256; }

void EscribeTabla(FILE* f, const char* nombre, const int8_t* t, int escala, int offset) {
  fprintf(f, "char %s[64] = {\n", nombre);
  for (int s = 0; s < 64; s++) {
    fprintf(f, "%d,", Escala(t[s], escala, offset));
    if (s % 8 == 7) fputc('\n', f);
  }
  fputs("};\n", f);
}

}  // namespace

void DumpPstEscalada(FILE* f, const char* nombreOpp, const char* nombreEG, const int8_t* opp,
                     const int8_t* eg, int escalaOpp, int escalaEG, int offsetOpp, int offsetEG) {
  EscribeTabla(f, nombreOpp, opp, escalaOpp, offsetOpp);
  EscribeTabla(f, nombreEG, eg, escalaEG, offsetEG);
}

bool DumpPst() {
  // Opening with "w+" empties an existing file, and fopen creates no directory, so train must
  // already exist under the working directory.
  FILE* f = fopen("train/pst.h", "w+");
  if (!f) return false;
  for (const ParPst& p : kPares)
    DumpPstEscalada(f, p.nombreOpp, p.nombreEG, p.opp, p.eg, 256, p.escalaEG, 0, 0);
  fclose(f);
  return true;
}

bool DumpParam(const char* ruta) {
  FILE* f = fopen(ruta, "w+");
  if (!f) return false;
  for (const Param& p : Parametros) {
    char linea[128];  // the longest name is 22 characters: every line fits
    snprintf(linea, sizeof linea, "Param(%s,%d),\n", p.nombre, p.valor);
    fputs(linea, f);
  }
  fclose(f);
  return true;
}

// Overwrites the live entries from the source tables, so repeated calls do not accumulate scale or
// offset.
void InstalaPstEscalada(int tipo, const int8_t* opp, const int8_t* eg, int escalaOpp,
                        int escalaEG, int offsetOpp, int offsetEG) {
  if (tipo < peon || tipo > rey) return;
  for (int s = 0; s < 64; s++) {
    int op = Escala(opp[s], escalaOpp, offsetOpp);
    int fin = Escala(eg[s], escalaEG, offsetEG);
    TablaPST[tipo][s] = Empaqueta(op, fin);
    // The other colour's entry sits 8 types higher on the square with its rank flipped and its
    // file kept: s = 12 goes to 52. Negating after scaling keeps both sides exact opposites,
    // offset included: 5 with offset 10 gives 15 and -15.
    TablaPST[tipo + 8][s ^ 56] = Empaqueta(-op, -fin);
  }
}

int MediaTabla(const int8_t* tabla) {
  int suma = 0;
  for (int s = 0; s < 64; s++) suma += tabla[s];
  return suma / 64;
}
