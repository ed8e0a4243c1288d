// ASCII diagram of a position: white pieces as <X>, black pieces as -X-, dark empty squares
// marked with a dot.
#include <cstdio>
#include <cstring>

#include "board/diagrama.h"
#include "board/salida.h"

namespace {

const char kBorde[] = "       +---+---+---+---+---+---+---+---+\n";

// The whole diagram is 19 lines of at most 42 characters; 1024 bytes leave room to spare.
enum { kTamDiagrama = 1024 };

// Fills texto with the diagram of d; the letters come from d.letraPieza.
void Dibuja(const CDiagrama& d, char (&texto)[kTamDiagrama]) {
  size_t n = 0;
  auto pon = [&](const char* s) {
    size_t len = strlen(s);
    if (n + len >= sizeof texto) len = sizeof texto - 1 - n;
    memcpy(texto + n, s, len);
    n += len;
  };
  pon("\n");
  pon(kBorde);
  for (int fila = 7; fila >= 0; fila--) {
    char etiqueta[16];
    snprintf(etiqueta, sizeof etiqueta, "   %2d  ", fila + 1);
    pon(etiqueta);
    for (int col = 0; col < 8; col++) {
      int celda = d.casilla[fila * 8 + col];
      int tipo = celda & 7;
      char c[5] = {'|', ' ', ' ', ' ', 0};
      if (tipo != ninguna && tipo <= rey) {
        bool blanca = (celda >> 3) == blanco;
        c[1] = blanca ? '<' : '-';
        c[2] = d.letraPieza[tipo];
        c[3] = blanca ? '>' : '-';
      } else if ((fila + col) % 2 == 0) {
        c[2] = '.';
      }
      pon(c);
    }
    pon("|\n");
    pon(kBorde);
  }
  pon("         a   b   c   d   e   f   g   h\n\n");
  texto[n] = 0;
}

}  // namespace

void CDiagrama::Muestra(FILE* f) {
  strcpy(letraPieza, " PCATDR");
  char texto[kTamDiagrama];
  Dibuja(*this, texto);
  fputs(texto, f);
}

void CDiagrama::MuestraLog() {
  strcpy(letraPieza, " PCATDR");
#if QUORVIN_TOOLS
  char texto[kTamDiagrama];
  Dibuja(*this, texto);
  FILE* f = fopen(RutaLog, "a+");
  if (!f) return;
  fputs(texto, f);
  fclose(f);
#endif
}
