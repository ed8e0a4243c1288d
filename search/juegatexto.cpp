// Game moves as text on the game board, with the castling aliases, and the key list.
#include <cstring>

#include "board/texto.h"
#include "search/partida.h"

int CPartida::JuegaTexto(const char* texto) {
  CDiagrama& d = DiagramaPartida;
  d.GeneraLegales();
  const char* coordenadas = texto ? texto : "";
  if (!strcmp(coordenadas, "0-0") || !strcmp(coordenadas, "O-O") || !strcmp(coordenadas, "00") ||
      !strcmp(coordenadas, "OO"))
    coordenadas = d.ColorJuegan == blanco ? "e1g1" : "e8g8";
  else if (!strcmp(coordenadas, "0-0-0") || !strcmp(coordenadas, "O-O-O") || !strcmp(coordenadas, "000") ||
           !strcmp(coordenadas, "OOO"))
    coordenadas = d.ColorJuegan == blanco ? "e1c1" : "e8c8";
  const int r = d.JuegaCoordenadas(coordenadas);
  // Only a move played takes an entry of the key list: the list holds one key per ply, which
  // the repetition test relies on when it steps back two entries at a time.
  if (r != -1) AnadeHistoria(d.GetHash());
  return r;
}

void CPartida::JuegaLista(const char* texto) {
  if (!texto) return;
  char copia[2024];
  size_t n = 0;
  while (n < sizeof copia - 1 && texto[n]) {
    copia[n] = texto[n];
    ++n;
  }
  copia[n] = 0;
  const char* separadores = " #,\t\n";
  size_t i = 0;
  while (i < n) {
    while (i < n && strchr(separadores, copia[i])) ++i;
    const size_t inicio = i;
    while (i < n && !strchr(separadores, copia[i])) ++i;
    if (i == inicio) break;
    copia[i] = 0;
    JuegaTexto(copia + inicio);
    ++i;
  }
}
