// Fuzz target: move text. Each text is tried three ways on the current game position:
// JuegaCoordenadas and JuegaAlgebraica on copies of the board, and gPartida.JuegaTexto on the
// game board, whose game goes on with the moves it accepts.
//
// Input: the first byte picks a start position from the table below; when it is '!' the first
// line is FEN text instead (used only when the playability query accepts it). The rest of the
// input is move texts, one per line.
#include <cstdint>
#include <cstring>

#include "board/diagrama.h"
#include "board/texto.h"
#include "search/partida.h"
#include "tests/fuzz/comprueba.h"

namespace {

const char* const kPosiciones[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
    "4k3/1P4P1/8/8/8/8/1p4p1/4K3 w - -",
    "4k3/8/8/8/8/8/8/1N1K1N2 w - -",
    "7k/8/8/8/8/8/8/R3K2R w KQ -",
};
enum { kNumPosiciones = sizeof kPosiciones / sizeof kPosiciones[0], kTexto = 256 };

bool EsAlias(const char* t) {
  static const char* const kAlias[] = {"0-0", "O-O", "00", "OO", "0-0-0", "O-O-O", "000", "OOO"};
  for (const char* a : kAlias)
    if (strcmp(t, a) == 0) return true;
  return false;
}

// Scratch boards that live as long as the process.
CDiagrama& Copia(int i) {
  static CDiagrama* d[2] = {new CDiagrama, new CDiagrama};
  return *d[i];
}

void CompruebaJugada(CDiagrama& d, int mueve) {
  using namespace fuzzcheck;
  InvariantesJugable(d);
  FUZZ_EXPECT(!d.Atacada(d.PosReyes[mueve], mueve), d);
  FUZZ_EXPECT(d.nJugadas >= 0 && d.nJugadas < MAXJUGADAS && d.jugadas[d.nJugadas] == 0, d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzcheck;
  if (size == 0) return 0;
  CDiagrama& juego = gPartida.DiagramaPartida;
  size_t pos = 1;
  const char* inicio = kPosiciones[data[0] % kNumPosiciones];
  char fen[kTexto];
  if (data[0] == '!') {
    size_t fin = pos;
    while (fin < size && data[fin] != '\n') ++fin;
    CopiaTexto(fen, sizeof fen, data + pos, fin - pos);
    pos = fin + 1;
    CDiagrama& prueba = Copia(0);
    prueba.ColorJuegan = blanco;
    prueba.LeeFen(fen);
    if (prueba.MotivoNoJugable() != nullptr) return 0;
    inicio = fen;
  }
  // The full set-up of the game board, as the position command does it.
  juego.ColorJuegan = blanco;
  juego.LeeFen(inicio);
  juego.GeneraLegales();
  IniciaHistoria(juego.GetHash());

  while (pos < size) {
    size_t fin = pos;
    while (fin < size && data[fin] != '\n') ++fin;
    char texto[kTexto];
    CopiaTexto(texto, sizeof texto, data + pos, fin - pos);
    pos = fin + 1;
    const int mueve = juego.ColorJuegan;

    CDiagrama& coord = Copia(0);
    coord = juego;
    const int rc = coord.JuegaCoordenadas(texto);
    FUZZ_EXPECT(rc == 0 || rc == -1, coord);
    if (rc == 0) CompruebaJugada(coord, mueve);

    CDiagrama& alg = Copia(1);
    alg = juego;
    const int ra = alg.JuegaAlgebraica(texto);
    FUZZ_EXPECT(ra >= 0 && ra <= alg.nJugadas, alg);
    if (ra > 0) {
      alg.GetHash();
      alg.Mueve(alg.jugadas[ra - 1]);
      alg.GeneraLegales();
      CompruebaJugada(alg, mueve);
    }

    const int previa = nHistoria;
    const int rt = gPartida.JuegaTexto(texto);
    FUZZ_EXPECT(rt == 0 || rt == -1, juego);
    FUZZ_EXPECT(nHistoria >= 0 && nHistoria < kMaxHistoria, juego);
    // One key per move played; a refused text adds none.
    FUZZ_EXPECT(rt == -1 ? nHistoria == previa : nHistoria == previa + 1 || previa == kMaxHistoria - 1,
                juego);
    FUZZ_EXPECT(HistoriaHash[nHistoria] == juego.GetHash(), juego);
    if (rt == 0) CompruebaJugada(juego, mueve);
    // Without a castling alias the game move is the coordinate move.
    if (!EsAlias(texto)) {
      FUZZ_EXPECT(rt == rc, juego);
      if (rt == 0) {
        // EscribeFen answers in one shared buffer: keep the first text before the second.
        char escrito[250];
        strcpy(escrito, juego.EscribeFen());
        FUZZ_EXPECT(strcmp(escrito, coord.EscribeFen()) == 0, juego);
      }
    }
  }
  return 0;
}
