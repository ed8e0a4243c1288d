// Helpers of the move-generation tests: boards from FEN, the picker's lists as texts.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/diagrama.h"
#include "board/texto.h"
#include "search/sort.h"

namespace mg {

// A board set up as the engine sets up a position to search.
inline void Pon(CDiagrama& d, const char* fen) {
  d.ColorJuegan = blanco;
  d.LeeFen(fen);
  d.GetHash();
}

// A mode-0 picker with its attack information computed and an empty list.
inline void Prepara(CSort& s, const CDiagrama& d) {
  s.Inicia(d, CSort::kModoPrincipal);
  s.CalculaAtaques();
  s.actual = 0;
  s.tope = 0;
}

inline std::vector<std::string> Textos(const CJugada* j, int desde, int hasta) {
  std::vector<std::string> r;
  for (int i = desde; i < hasta; ++i) r.push_back(TextoJugada(j[i]));
  return r;
}

// What GeneraCapturas writes for the position, in order.
inline std::vector<std::string> Capturas(const CDiagrama& d) {
  static CSort s;
  Prepara(s, d);
  s.tope = s.GeneraCapturas();
  return Textos(s.jugadas, 0, s.tope);
}

// What GeneraQuietas appends for the position, in order.
inline std::vector<std::string> Quietas(const CDiagrama& d) {
  static CSort s;
  Prepara(s, d);
  s.GeneraQuietas();
  return Textos(s.jugadas, 0, s.tope);
}

// The generated move (with the generator's flags) that the text names; 0 when none.
inline CJugada Generada(const CDiagrama& d, const char* texto) {
  static CSort s;
  Prepara(s, d);
  s.tope = s.GeneraCapturas();
  s.GeneraQuietas();
  for (int i = 0; i < s.tope; ++i)
    if (texto == std::string(TextoJugada(s.jugadas[i]))) return s.jugadas[i];
  return 0;
}

// Every move a mode-0 picker hands out, in order.
inline std::vector<CJugada> Reparte(const CDiagrama& d) {
  static CSort s;
  s.Inicia(d, CSort::kModoPrincipal);
  std::vector<CJugada> r;
  for (CJugada m = s.Siguiente(); m != 0; m = s.Siguiente()) r.push_back(m);
  return r;
}

inline int Peso(CJugada m) { return int(m.desglose.peso); }

}  // namespace mg
