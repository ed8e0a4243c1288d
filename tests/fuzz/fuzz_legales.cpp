// Fuzz target: the legal generator against the picker with the make-and-test check and
// against the mailbox generator of oraculo.h, along a game that the input steers; the search's
// skipped attack test must only ever skip legal moves, and at the end of the game both perft
// walks must agree.
//
// Input: the first byte picks a start position from the table below; when it is '!' the first
// line is FEN text instead (used only when the playability query accepts it). Every further
// byte picks the next move among the legal ones, by its value modulo their number.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/diagrama.h"
#include "board/movegen.h"
#include "search/perft.h"
#include "search/sort.h"
#include "tests/fuzz/comprueba.h"
#include "tests/fuzz/oraculo.h"

namespace {

const char* const kPosiciones[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "k3r3/1q5b/8/3RNP2/r2BKQ1q/3NRB2/8/1b2r2b w - - 0 1",
    "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",
    "4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1",
    "r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1",
    "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",
};
enum { kNumPosiciones = sizeof kPosiciones / sizeof kPosiciones[0], kTexto = 256 };

CDiagrama& Tablero() {
  static CDiagrama* d = new CDiagrama;
  return *d;
}

// Moves reduced to origin, destination and promotion, sorted: the form all three share.
int Reducidas(const CJugada* j, int n, uint32_t* r) {
  for (int i = 0; i < n; ++i) r[i] = j[i].ms & 0x7fff;
  std::sort(r, r + n);
  return n;
}

void Compara(CDiagrama& d) {
  using namespace fuzzcheck;
  static CJugada legales[MAXJUGADAS];
  static CJugada picker[MAXJUGADAS];
  static uint32_t a[MAXJUGADAS], b[MAXJUGADAS], c[oraculo::kMaxJugadas];
  const int n = GeneraJugadasLegales(d, legales);
  FUZZ_EXPECT(n >= 0 && n < MAXJUGADAS && legales[n] == 0, d);

  static CSort s;
  d.jugadaHash = d.killer[0] = d.killer[1] = 0;
  s.Inicia(d, CSort::kModoPrincipal);
  const u64 seguros = OrigenesSeguros(d, d.EnJaque());
  int k = 0;
  for (CJugada m = s.Siguiente(); m != 0; m = s.Siguiente()) {
    FUZZ_EXPECT(m.desglose.captura != rey, d);
    const bool legal = d.EsLegal(m);
    FUZZ_EXPECT(legal || !SeguraSinPrueba(m, seguros), d);
    if (legal) picker[k++] = m;
  }
  FUZZ_EXPECT(k == n, d);
  Reducidas(legales, n, a);
  Reducidas(picker, k, b);
  FUZZ_EXPECT(std::equal(a, a + n, b), d);
  const int no = oraculo::Legales(d, c);
  std::sort(c, c + no);
  FUZZ_EXPECT(no == n && std::equal(a, a + n, c), d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzcheck;
  if (size == 0) return 0;
  CDiagrama& d = Tablero();
  size_t pos = 1;
  const char* inicio = kPosiciones[data[0] % kNumPosiciones];
  char fen[kTexto];
  if (data[0] == '!') {
    size_t fin = pos;
    while (fin < size && data[fin] != '\n') ++fin;
    CopiaTexto(fen, sizeof fen, data + pos, fin - pos);
    pos = fin + 1;
    inicio = fen;
  }
  d.ColorJuegan = blanco;
  d.LeeFen(inicio);
  if (d.MotivoNoJugable() != nullptr) return 0;
  d.GetHash();
  for (;;) {
    Compara(d);
    static CJugada lista[MAXJUGADAS];
    const int n = GeneraJugadasLegales(d, lista);
    if (n == 0 || pos >= size) {
      FUZZ_EXPECT(Perft(d, 2) == PerftCompleto(d, 2), d);
      break;
    }
    d.Mueve(lista[data[pos++] % n]);
    InvariantesJugable(d);
  }
  return 0;
}
