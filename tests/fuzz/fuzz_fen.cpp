// Fuzz target: FEN reading, the playability query, the legal move list and make/unmake.
//
// Input: FEN text up to the first zero byte; the bytes after it choose a walk through the game
// tree from that position (one byte per ply). Any text is read and written back; on a position
// that the playability query accepts, the move list of every position on the walk must equal
// the legal moves of an independent generator, and every listed move is made and unmade with
// the board's invariants, legality and the incremental key checked.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/diagrama.h"
#include "tests/fuzz/comprueba.h"
#include "tests/fuzz/oraculo.h"

namespace {

enum { kTexto = 512, kMaxPasos = 64 };

// Boards that live as long as the process: the constructor builds the attack tables.
CDiagrama& Tablero() {
  static CDiagrama* d = new CDiagrama;
  return *d;
}
CDiagrama& Auxiliar() {
  static CDiagrama* d = new CDiagrama;
  return *d;
}

void EscribeJugada(uint32_t m) {
  fprintf(stderr, " %c%c%c%c%c", 'a' + int(m & 7), '1' + int(m >> 3 & 7), 'a' + int(m >> 6 & 7),
          '1' + int(m >> 9 & 7), " pnbrqk"[m >> 12 & 7]);
}

// The listed moves are exactly the legal moves that an independent generator finds.
void ComparaConOraculo(const CDiagrama& d) {
  uint32_t lista[oraculo::kMaxJugadas], legales[oraculo::kMaxJugadas];
  const int n = oraculo::Lista(d, lista);
  const int k = oraculo::Legales(d, legales);
  if (n == k && std::equal(lista, lista + n, legales)) return;
  fprintf(stderr, "listed but not legal:");
  for (int i = 0; i < n; ++i)
    if (!std::binary_search(legales, legales + k, lista[i])) EscribeJugada(lista[i]);
  fprintf(stderr, "\nlegal but not listed (or listed twice):");
  for (int i = 0; i < k; ++i)
    if (std::count(lista, lista + n, legales[i]) != 1) EscribeJugada(legales[i]);
  fprintf(stderr, "\n");
  fuzzcheck::Falla("the move list equals the legal moves", d);
}

// Makes and unmakes every listed move of `d`, checking each child position.
void PruebaJugadas(CDiagrama& d) {
  using namespace fuzzcheck;
  ComparaConOraculo(d);
  const int n = d.nJugadas;
  FUZZ_EXPECT(n >= 0 && n < MAXJUGADAS, d);
  FUZZ_EXPECT(d.jugadas[n] == 0, d);
  CJugada lista[MAXJUGADAS];
  memcpy(lista, d.jugadas, sizeof(CJugada) * (n + 1));
  d.GetHash();
  const Foto antes(d);
  const int mueve = d.ColorJuegan;
  for (int i = 0; i < n; ++i) {
    const CJugada j = lista[i];
    FUZZ_EXPECT(j != 0, d);
    FUZZ_EXPECT(d.ColorEn(j.desglose.desde) == mueve, d);
    for (int k = 0; k < i; ++k) FUZZ_EXPECT((lista[k] & 0x7FFFFF) != (j & 0x7FFFFF), d);
    const int32_t ep = d.en_pasant, enr = d.enroque;
    d.Mueve(j);
    InvariantesJugable(d);
    FUZZ_EXPECT(!d.Atacada(d.PosReyes[mueve], mueve), d);
    ClaveComoLaDelFen(d, Auxiliar());
    d.DesMueve(j);
    d.en_pasant = ep;
    d.enroque = enr;
    FUZZ_EXPECT(Foto(d) == antes, d);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzcheck;
  char texto[kTexto];
  CopiaTexto(texto, sizeof texto, data, size);
  const size_t largo = strlen(texto);
  // The walk: the bytes after the zero that ends the text, if there is one.
  const size_t nPasos = size > largo + 1 ? size - largo - 1 : 0;
  const uint8_t* pasos = nPasos ? data + largo + 1 : data;

  CDiagrama& d = Tablero();
  d.ColorJuegan = blanco;
  d.LeeFen(texto);
  Invariantes(d);
  const char* fen = d.EscribeFen();
  FUZZ_EXPECT(strlen(fen) < 250, d);

  // What was written reads back to the same text.
  char escrito[250];
  strcpy(escrito, fen);
  CDiagrama& aux = Auxiliar();
  aux.ColorJuegan = blanco;
  aux.LeeFen(escrito);
  FUZZ_EXPECT(strcmp(aux.EscribeFen(), escrito) == 0, d);

  if (d.MotivoNoJugable() != nullptr) return 0;
  InvariantesJugable(d);
  d.GetHash();
  d.GeneraLegales();
  for (size_t paso = 0;; ++paso) {
    PruebaJugadas(d);
    if (paso >= nPasos || paso >= kMaxPasos || d.nJugadas == 0) break;
    // Play the chosen move as the game board does: make it, then list the new position's moves.
    d.Mueve(d.jugadas[pasos[paso] % d.nJugadas]);
    FUZZ_EXPECT(d.MotivoNoJugable() == nullptr, d);
    d.GeneraLegales();
  }
  return 0;
}
