// Moves as text: the coordinate text of a move, the board's legal move list, reading
// coordinate and algebraic move texts, and the game's key list.
#include "board/texto.h"

#include <cstring>

#include "board/diagrama.h"
#include "board/movegen.h"

u64 HistoriaHash[kMaxHistoria];
// An index, not a count: the list holds nHistoria + 1 keys, so after IniciaHistoria it is 0 with
// one key stored.
int32_t nHistoria;

const char* TextoJugada(CJugada m) {
  static thread_local char texto[10];  // one per thread: every search thread writes PVs
  memset(texto, 0, sizeof texto);
  const int desde = m.desglose.desde, hasta = m.desglose.hasta;
  texto[0] = char('a' + (desde & 7));
  texto[1] = char('1' + (desde >> 3));
  texto[2] = char('a' + (hasta & 7));
  texto[3] = char('1' + (hasta >> 3));
  // The piece code indexes the string, so dama (5) gives 'q'. With code 0 nothing is written and
  // the memset leaves the text ending after four characters.
  if (m.desglose.corona) texto[4] = " pnbrqk "[m.desglose.corona];
  return texto;
}

void IniciaHistoria(u64 clave) {
  nHistoria = 0;
  HistoriaHash[0] = clave;
}

void AnadeHistoria(u64 clave) {
  // Full at nHistoria 2047: entries 1024..2047 move down to 0..1023, nHistoria becomes 1023 and
  // the new key lands in 1024. Every kept key changes its index, so an index held across this call
  // no longer points to the same position.
  if (nHistoria + 1 >= kMaxHistoria) {
    // Keep the most recent half; only recent positions can still be repeated in practice.
    const int guarda = kMaxHistoria / 2;
    memmove(HistoriaHash, HistoriaHash + (nHistoria + 1 - guarda), guarda * sizeof(u64));
    nHistoria = guarda - 1;
  }
  HistoriaHash[++nHistoria] = clave;
}

// Both text readers search only this list, so it has to be refilled after a change of position and
// before the next text is read.
void CDiagrama::GeneraLegales() {
  jugadaHash = 0;
  killer[0] = 0;
  killer[1] = 0;
  nJugadas = GeneraJugadasLegales(*this, jugadas);
}

namespace {

inline bool EsColumna(char c) { return c >= 'a' && c <= 'h'; }
inline bool EsFila(char c) { return c >= '1' && c <= '8'; }

int LetraCorona(char c) {
  switch (c) {
    case 'n': return caballo;
    case 'b': return alfil;
    case 'r': return torre;
    case 'q': return dama;
    default: return ninguna;
  }
}

}  // namespace

int CDiagrama::JuegaCoordenadas(const char* texto) {
  if (!texto) return -1;
  // Stopping at the first 0 keeps short texts from being read past their end, and makes texto[4]
  // below readable: at worst it is the terminator.
  for (int i = 0; i < 4; ++i)
    if (texto[i] == 0) return -1;
  if (!EsColumna(texto[0]) || !EsFila(texto[1]) || !EsColumna(texto[2]) || !EsFila(texto[3])) return -1;
  const int desde = (texto[0] - 'a') + (texto[1] - '1') * 8;
  const int hasta = (texto[2] - 'a') + (texto[3] - '1') * 8;
  const int corona = LetraCorona(texto[4]);
  if (nJugadas < 1) return -1;
  for (int i = 0; i < nJugadas; ++i) {
    const CDesglose& j = jugadas[i].desglose;
    if (int(j.desde) != desde || int(j.hasta) != hasta) continue;
    // The letter only narrows the choice. Without a known one, the first listed move with these
    // two squares is played.
    if (corona != ninguna && int(j.corona) != corona) continue;
    Mueve(jugadas[i]);
    // The old list belongs to the position before the move; refilling it lets the caller pass the
    // next text straight away.
    GeneraLegales();
    return 0;
  }
  return -1;
}

namespace {

int PiezaDeLetra(char c) {
  switch (c) {
    case 'B': return alfil;
    case 'K': return rey;
    case 'N': return caballo;
    case 'Q': return dama;
    case 'R': return torre;
    default: return -1;
  }
}

// Takes both cases because it serves e8=Q as well as e7e8q.
int CoronaAlgebraica(char c) {
  switch (c) {
    case 'N': case 'n': return caballo;
    case 'B': case 'b': return alfil;
    case 'R': case 'r': return torre;
    case 'Q': case 'q': return dama;
    default: return ninguna;
  }
}

// What an algebraic text asks for. -1 in a field means "not given".
struct CPedido {
  int hasta = -1;
  int pieza = -1;        // type on the origin; -1 for the coordinate forms (any piece)
  int desde = -1, columna = -1, fila = -1;
  int corona = ninguna;  // named promotion piece
  bool coronaCero = false;  // a pawn capture written with its file and no promotion piece
};

// Writes sq only when both characters are valid, so a failed read leaves the field at "not given".
// For "e4" it gives 4 + 3 * 8 = 28.
bool LeeCasilla(const char* t, int& sq) {
  if (!EsColumna(t[0]) || !EsFila(t[1])) return false;
  sq = (t[0] - 'a') + (t[1] - '1') * 8;
  return true;
}

bool EsEnroqueCorto(const char* t) { return !strcmp(t, "O-O") || !strcmp(t, "0-0") || !strcmp(t, "00") || !strcmp(t, "OO"); }
bool EsEnroqueLargo(const char* t) {
  return !strcmp(t, "O-O-O") || !strcmp(t, "0-0-0") || !strcmp(t, "000") || !strcmp(t, "OOO");
}

// Reads the text into a request; false when it names no move.
bool LeeAlgebraica(const char* t, int len, int color, CPedido& p) {
  const int e = color == blanco ? 4 : 60;
  // Castling becomes a plain king request, 4 to 6 or 4 to 2 for White and 60 to 62 or 60 to 58 for
  // Black. It must be tested before the piece letters, where 'O' would be refused.
  if (EsEnroqueCorto(t) || EsEnroqueLargo(t)) {
    p.pieza = rey;
    p.desde = e;
    p.hasta = EsEnroqueCorto(t) ? e + 2 : e - 2;
    return true;
  }
  if (t[0] == '0' || t[0] == 'O') return false;
  if (t[0] >= 'A' && t[0] <= 'Z') {
    p.pieza = PiezaDeLetra(t[0]);
    if (p.pieza < 0) return false;
    // With the check sign already cut, the length tells the forms apart: Nf3 is 3, Nbd2, N1d2 and
    // Nxd5 are 4, Nbxd2 and Ng1f3 are 5, Ng1xf3 is 6.
    switch (len) {
      case 3: return LeeCasilla(t + 1, p.hasta);
      case 4:
        if (EsColumna(t[1])) p.columna = t[1] - 'a';
        else if (EsFila(t[1])) p.fila = t[1] - '1';
        else if (t[1] != 'x') return false;
        return LeeCasilla(t + 2, p.hasta);
      case 5:
        if (t[2] == 'x') {
          if (EsColumna(t[1])) p.columna = t[1] - 'a';
          else if (EsFila(t[1])) p.fila = t[1] - '1';
          else return false;
          return LeeCasilla(t + 3, p.hasta);
        }
        return LeeCasilla(t + 1, p.desde) && LeeCasilla(t + 3, p.hasta);
      case 6:
        return t[3] == 'x' && LeeCasilla(t + 1, p.desde) && LeeCasilla(t + 4, p.hasta);
      default: return false;
    }
  }
  if (!EsColumna(t[0])) return false;
  // Case matters here: a lower-case 'b' is a file, so bxc3 is a pawn capture, while Bxc3 was
  // handled above as a bishop move.
  if (t[1] == 'x') {  // pawn capture from a file: exd5, exd8=Q
    p.pieza = peon;
    p.columna = t[0] - 'a';
    if (len < 4 || len > 6 || !LeeCasilla(t + 2, p.hasta)) return false;
    if (len > 4 && t[4] != '=') return false;
    p.corona = len == 6 ? CoronaAlgebraica(t[5]) : ninguna;
    p.coronaCero = p.corona == ninguna;
    return true;
  }
  if (!EsFila(t[1])) return false;
  if (len == 2 || t[2] == '=') {  // pawn move to a square: e4, e8=Q
    if (len > 4) return false;
    p.pieza = peon;
    LeeCasilla(t, p.hasta);
    p.corona = len == 4 ? CoronaAlgebraica(t[3]) : ninguna;
    return true;
  }
  // Coordinate forms: e2e4, e7e8q, e2xe4, e7xe8q.
  if (!LeeCasilla(t, p.desde)) return false;
  // pieza stays -1 in these forms, so the origin square alone picks the piece. Length 5 is either
  // e2xe4 or e7e8q, told apart by the 'x'.
  switch (len) {
    case 4: return LeeCasilla(t + 2, p.hasta);
    case 5:
      if (t[2] == 'x') return LeeCasilla(t + 3, p.hasta);
      p.corona = CoronaAlgebraica(t[4]);
      return LeeCasilla(t + 2, p.hasta);
    case 6:
      p.corona = CoronaAlgebraica(t[5]);
      return t[2] == 'x' && LeeCasilla(t + 3, p.hasta);
    default: return false;
  }
}

}  // namespace

// Only finds the move: each trial is taken back, and the answer is the move's place in jugadas
// plus one, with 0 for unreadable text or no match.
int CDiagrama::JuegaAlgebraica(const char* texto) {
  if (!texto) return 0;
  char t[16];
  int len = 0;
  while (len < 15 && texto[len]) {
    t[len] = texto[len];
    ++len;
  }
  if (len >= 15) return 0;
  t[len] = 0;
  for (int i = 3; i < 7 && i < len; ++i)
    if (t[i] == '+' || t[i] == '#') {
      // Both the terminator and len must shrink: castling is compared as a whole string and the
      // other forms are chosen by length, so "O-O+" has to become "O-O" with length 3.
      t[i] = 0;
      len = i;
      break;
    }
  CPedido p;
  if (!LeeAlgebraica(t, len, ColorJuegan, p)) return 0;

  const int c = ColorJuegan;
  for (int i = 0; i < nJugadas; ++i) {
    const CDesglose& j = jugadas[i].desglose;
    const int desde = j.desde;
    if (int(j.hasta) != p.hasta) continue;
    if (p.pieza >= 0 && board(desde) != p.pieza) continue;
    if (p.desde >= 0 && desde != p.desde) continue;
    if (p.columna >= 0 && (desde & 7) != p.columna) continue;
    if (p.fila >= 0 && (desde >> 3) != p.fila) continue;
    // A named piece must match. With none named, a capture such as exd8 refuses promotions, while
    // e8 or e7e8 accepts whichever matching promotion is listed first.
    if (p.corona != ninguna ? int(j.corona) != p.corona : (p.coronaCero && j.corona != 0)) continue;
    // These three are put back by hand after DesMueve; otherwise the next candidate would be tried
    // with the castling, en-passant and clock state left by this one.
    const int32_t ep = en_pasant, enr = enroque, r50 = regla50;
    Mueve(jugadas[i]);
    const bool atacado = Atacada(PosReyes[c], c);
    DesMueve(jugadas[i]);
    en_pasant = ep;
    enroque = enr;
    regla50 = r50;
    // The first candidate that leaves the mover's king unattacked wins, so a text that fits two
    // moves gets the one listed earlier.
    if (!atacado) return i + 1;
  }
  return 0;
}
