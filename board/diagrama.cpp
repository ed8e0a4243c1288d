// Position set-up: construction, FEN reading and writing, playability.
#include "board/diagrama.h"

#include <cstring>

#include "board/bitboard.h"

const char* const TextoInicial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm 1;id 1;";

namespace {

// Cell code of a FEN piece letter, 0 for any other character.
int CodigoLetra(char ch) {
  switch (ch) {
    case 'P': return peon;
    case 'N': return caballo;
    case 'B': return alfil;
    case 'R': return torre;
    case 'Q': return dama;
    case 'K': return rey;
    case 'p': return peon | negro << 3;
    case 'n': return caballo | negro << 3;
    case 'b': return alfil | negro << 3;
    case 'r': return torre | negro << 3;
    case 'q': return dama | negro << 3;
    case 'k': return rey | negro << 3;
    default: return 0;
  }
}

const char kLetrasFen[] = " PNBRQK  pnbrqk ";  // by cell code

const u64 kFilasExtremas = 0xFF000000000000FFull;

}  // namespace

CDiagrama::CDiagrama()
    : CAreaEval(), hash(0), ColorJuegan(blanco), ocupadas(), bitboards(), PosReyes{4, 60}, casilla(),
      enroque(0), en_pasant(0), regla50(0), valorPST(0), cuenta(), nJugadas(0) {
  std::memcpy(letraPieza, " PCATDR", 8);
  // The tables first, so that the piece-square sum of the set-up below is already right.
  InicializaTablas();
  LeeFen(TextoInicial);
}

void CDiagrama::LeeFen(const char* texto) {
  hash = 0;
  for (int c = 0; c < 2; ++c) {
    ocupadas[c] = 0;
    for (int t = 0; t < 8; ++t) bitboards[t][c] = 0;
  }
  for (int32_t& x : casilla) x = 0;
  for (int32_t& x : cuenta) x = 0;
  enroque = 0;
  en_pasant = 0;
  regla50 = 0;
  valorPST = 0;
  jugadaHash = 0;
  killer[0] = killer[1] = 0;
  MaterialOp = MaterialEG = 0;

  const char* p = texto ? texto : "";
  // Wide enough that no text length can overflow it: every character moves it by at most 16.
  long long sq = 56;
  for (; *p && *p != ' '; ++p) {
    const char ch = *p;
    if (ch >= '1' && ch <= '8') {
      sq += ch - '0';
    } else if (ch == '/') {
      sq -= 16;
    } else if (const int codigo = CodigoLetra(ch)) {
      if (sq >= 0 && sq < 64) {
        const int s = int(sq);
        if (casilla[s]) QuitaPieza(casilla[s], s);
        PonPieza(codigo, s);
        if ((codigo & 7) == rey) PosReyes[codigo >> 3] = s;
      }
      ++sq;
    }
  }

  if (*p == ' ') ++p;
  if (*p == 'w') ColorJuegan = blanco;
  if (*p == 'b') ColorJuegan = negro;
  if (*p) ++p;   // the side letter
  if (*p) ++p;   // the blank after it
  if (*p) {
    enroque = 0x3f;
    if (*p == '-') {
      ++p;
    } else {
      for (; *p && *p != ' '; ++p) {
        if (*p == 'K') enroque &= ~6;
        if (*p == 'Q') enroque &= ~5;
        if (*p == 'k') enroque &= ~0x28;
        if (*p == 'q') enroque &= ~0x18;
      }
    }
  }
  while (*p == ' ') ++p;
  if (p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8') en_pasant = (p[0] - 'a') + (p[1] - '1') * 8;
  // The half-move clock follows the en-passant field; what comes after it is not read. A
  // field that is not a number leaves the clock at 0, and a huge one stops growing at
  // kRegla50Max.
  while (*p && *p != ' ') ++p;
  while (*p == ' ') ++p;
  for (; *p >= '0' && *p <= '9'; ++p) {
    regla50 = regla50 * 10 + (*p - '0');
    if (regla50 > kRegla50Max) regla50 = kRegla50Max;
  }

  // A king square left over from an earlier position, or one overwritten later in the text,
  // points at a king of this board whenever the board has one.
  for (int c = 0; c < 2; ++c) {
    if (bitboards[rey][c] && (PosReyes[c] < 0 || PosReyes[c] > 63 || casilla[PosReyes[c]] != (rey | c << 3))) {
      u64 reyes = bitboards[rey][c];
      PosReyes[c] = SacaBit(reyes);
    }
  }

  // Rights whose king or rook is not at home would let the generator castle with a piece
  // that is not there.
  if (casilla[4] != rey) enroque |= 0x04;
  if (casilla[0] != torre) enroque |= 0x01;
  if (casilla[7] != torre) enroque |= 0x02;
  if (casilla[60] != (rey | negro << 3)) enroque |= 0x08;
  if (casilla[56] != (torre | negro << 3)) enroque |= 0x10;
  if (casilla[63] != (torre | negro << 3)) enroque |= 0x20;

  // Keep an en-passant square only where a double step can just have ended: the pawn stands in
  // front of it and both the square and the pawn's origin are empty.
  if (en_pasant) {
    const int e = en_pasant;
    bool valida;
    if (ColorJuegan == blanco)
      valida = e >= 40 && e < 48 && casilla[e - 8] == (peon | negro << 3) && !casilla[e] && !casilla[e + 8];
    else
      valida = e >= 16 && e < 24 && casilla[e + 8] == peon && !casilla[e] && !casilla[e - 8];
    if (!valida) en_pasant = 0;
  }

  nJugadas = 0;
  jugadas[0] = 0;
  hash = 0;
}

char* CDiagrama::EscribeFen() {
  static thread_local char texto[250];  // placement 71, fields 13; one per thread
  int n = 0;
  for (int fila = 7; fila >= 0; --fila) {
    int vacias = 0;
    for (int col = 0; col < 8; ++col) {
      const int codigo = casilla[fila * 8 + col];
      if (!codigo) {
        ++vacias;
        continue;
      }
      if (vacias) texto[n++] = char('0' + vacias);
      vacias = 0;
      texto[n++] = kLetrasFen[codigo & 15];
    }
    if (vacias) texto[n++] = char('0' + vacias);
    if (fila) texto[n++] = '/';
  }
  texto[n++] = ' ';
  texto[n++] = ColorJuegan == negro ? 'b' : 'w';
  texto[n++] = ' ';
  const int inicio = n;
  if (!(enroque & 6) && casilla[7] == torre) texto[n++] = 'K';
  if (!(enroque & 5) && casilla[0] == torre) texto[n++] = 'Q';
  if (!(enroque & 0x28) && casilla[63] == (torre | negro << 3)) texto[n++] = 'k';
  if (!(enroque & 0x18) && casilla[56] == (torre | negro << 3)) texto[n++] = 'q';
  if (n == inicio) texto[n++] = '-';
  texto[n++] = ' ';
  if (en_pasant > 0 && en_pasant < 64) {
    texto[n++] = char('a' + (en_pasant & 7));
    texto[n++] = char('1' + (en_pasant >> 3));
  } else {
    texto[n++] = '-';
  }
  texto[n++] = ' ';
  texto[n] = 0;
  return texto;
}

int CDiagrama::NumPiezas(int color) const {
  const int b = color << 3;
  return cuenta[caballo | b] + cuenta[alfil | b] + cuenta[torre | b] + cuenta[dama | b];
}

const char* CDiagrama::MotivoNoJugable() const {
  static const char* const kSinRey[2] = {"no white king", "no black king"};
  static const char* const kDosReyes[2] = {"two white kings", "two black kings"};
  static const char* const kDemasiadas[2] = {"too many white pieces", "too many black pieces"};
  static const char* const kDemasiadasTipo[2][7] = {
      {"", "too many white pawns", "too many white knights", "too many white bishops",
       "too many white rooks", "too many white queens", ""},
      {"", "too many black pawns", "too many black knights", "too many black bishops",
       "too many black rooks", "too many black queens", ""}};
  static const int kMaximo[7] = {0, 8, 10, 10, 10, 9, 1};

  if (ColorJuegan != blanco && ColorJuegan != negro) return "no side to move";
  for (int c = 0; c < 2; ++c) {
    const int reyes = cuenta[rey | c << 3];
    if (reyes == 0) return kSinRey[c];
    if (reyes > 1) return kDosReyes[c];
  }
  for (int c = 0; c < 2; ++c)
    if (CuentaBits(ocupadas[c]) > 16) return kDemasiadas[c];
  if ((bitboards[peon][blanco] | bitboards[peon][negro]) & kFilasExtremas) return "pawn on first or last rank";
  for (int c = 0; c < 2; ++c)
    for (int t = peon; t <= dama; ++t)
      if (cuenta[t | c << 3] > kMaximo[t]) return kDemasiadasTipo[c][t];
  // Every piece beyond a side's first set must come from a pawn: with pawns and promoted pieces
  // at most 8 together, no promotion can ever take a piece type past the limits above.
  static const char* const kDemasiadasPromociones[2] = {"too many white promoted pieces",
                                                        "too many black promoted pieces"};
  static const int kInicial[7] = {0, 0, 2, 2, 2, 1, 0};
  for (int c = 0; c < 2; ++c) {
    int desdePeon = cuenta[peon | c << 3];
    for (int t = caballo; t <= dama; ++t)
      if (cuenta[t | c << 3] > kInicial[t]) desdePeon += cuenta[t | c << 3] - kInicial[t];
    if (desdePeon > 8) return kDemasiadasPromociones[c];
  }
  const int otro = 1 - ColorJuegan;
  if (Atacada(PosReyes[otro], otro)) return "side not to move is in check";
  return nullptr;
}
