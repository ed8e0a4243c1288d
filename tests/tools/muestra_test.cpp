// The ASCII board diagram, to a stream and appended to the log file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/diagrama.h"
#include "carpeta.h"
#include "fixtures.h"

namespace {

// Compares the board drawing of CDiagrama with a stored picture, cell by cell or as a whole.
// Diagrama captures what Muestra writes to a stream, and Celda picks one square out of that text
// by its fixed line and column. The log tests call MuestraLog instead and read the file back, with
// the folder created beforehand or deliberately left out.
std::string Diagrama(CDiagrama& d) {
  return herr::Captura([&](FILE* f) { d.Muestra(f); });
}

// The three characters of a square's cell ("sq" as "e4") in a diagram.
std::string Celda(const std::string& diagrama, const char* sq) {
  std::vector<std::string> l = herr::Lineas(diagrama);
  int col = sq[0] - 'a', fila = sq[1] - '1';
  // Line 0 is empty, line 1 the top border; rank r sits on line 2 + 2 * (7 - r).
  const std::string& linea = l.at(size_t(2 + 2 * (7 - fila)));
  // Column 8 is the first character after the left bar, and cells repeat every 4 characters, so
  // file h starts at 8 + 28 = 36.
  return linea.substr(size_t(8 + 4 * col), 3);
}

// Rank 8 comes first, as seen from White. Empty dark squares carry a dot and empty light ones are
// blank. Spacing counts, since the tests compare the complete string.
const char kInicial[] =
    "\n"
    "       +---+---+---+---+---+---+---+---+\n"
    "    8  |-T-|-C-|-A-|-D-|-R-|-A-|-C-|-T-|\n"
    "       +---+---+---+---+---+---+---+---+\n"
    "    7  |-P-|-P-|-P-|-P-|-P-|-P-|-P-|-P-|\n"
    "       +---+---+---+---+---+---+---+---+\n"
    "    6  |   | . |   | . |   | . |   | . |\n"
    "       +---+---+---+---+---+---+---+---+\n"
    "    5  | . |   | . |   | . |   | . |   |\n"
    "       +---+---+---+---+---+---+---+---+\n"
    "    4  |   | . |   | . |   | . |   | . |\n"
    "       +---+---+---+---+---+---+---+---+\n"
    "    3  | . |   | . |   | . |   | . |   |\n"
    "       +---+---+---+---+---+---+---+---+\n"
    "    2  |<P>|<P>|<P>|<P>|<P>|<P>|<P>|<P>|\n"
    "       +---+---+---+---+---+---+---+---+\n"
    "    1  |<T>|<C>|<A>|<D>|<R>|<A>|<C>|<T>|\n"
    "       +---+---+---+---+---+---+---+---+\n"
    "         a   b   c   d   e   f   g   h\n"
    "\n";

TEST(Muestra, StartPositionDiagramIsExact) {
  CDiagrama d;
  d.LeeFen(fix::kStart);
  EXPECT_EQ(Diagrama(d), kInicial);
}

TEST(Muestra, EmptyBoardShowsOnlyBlanksAndDarkSquareDots) {
  CDiagrama d;
  d.LeeFen("8/8/8/8/8/8/8/8 w - -");
  std::string t = Diagrama(d);
  // a1, c1, ..., h8 are dark; b1 and h1 are light.
  for (int sq = 0; sq < 64; sq++) {
    // The zero ends the two-character name, so it can be passed as a C string.
    char nombre[3] = {char('a' + (sq & 7)), char('1' + (sq >> 3)), 0};
    bool oscura = ((sq & 7) + (sq >> 3)) % 2 == 0;
    EXPECT_EQ(Celda(t, nombre), oscura ? " . " : "   ") << nombre;
  }
  // Literal squares back up the loop, whose expectation is itself computed.
  EXPECT_EQ(Celda(t, "a1"), " . ");
  EXPECT_EQ(Celda(t, "b1"), "   ");
  EXPECT_EQ(Celda(t, "h1"), "   ");
  EXPECT_EQ(Celda(t, "h8"), " . ");
}

TEST(Muestra, PiecesOfBothColoursOnTheirSquares) {
  CDiagrama d;
  d.LeeFen(fix::kKiwipete);
  std::string t = Diagrama(d);
  // The last two cases are empty squares, one dark (c5) and one light (b5), on a board full of
  // pieces.
  struct Caso {
    const char* sq;
    const char* celda;
  } casos[] = {{"e1", "<R>"}, {"f3", "<D>"}, {"e5", "<C>"}, {"d2", "<A>"}, {"h1", "<T>"},
               {"d5", "<P>"}, {"e8", "-R-"}, {"e7", "-D-"}, {"b6", "-C-"}, {"a6", "-A-"},
               {"a8", "-T-"}, {"h3", "-P-"}, {"c5", " . "}, {"b5", "   "}};
  for (const Caso& c : casos) EXPECT_EQ(Celda(t, c.sq), c.celda) << c.sq;
}

TEST(Muestra, LettersAreResetBeforeDrawing) {
  CDiagrama d;
  d.LeeFen(fix::kStart);
  // Spoils the letters on purpose: the drawing comes out right only if Muestra sets them again
  // first.
  strcpy(d.letraPieza, "xxxxxxx");
  EXPECT_EQ(Diagrama(d), kInicial);
  EXPECT_STREQ(d.letraPieza, " PCATDR");
}

TEST(MuestraLog, EachCallAppendsOneWholeDiagram) {
  herr::CarpetaTemporal carpeta;
  carpeta.Crea("c:/test");
  CDiagrama d;
  d.LeeFen(fix::kStart);
  d.MuestraLog();
  EXPECT_EQ(herr::Lee("c:/test/log.txt"), kInicial);
  d.MuestraLog();
  // Two full diagrams in a row show that the file is appended to and that nothing is written
  // between them.
  EXPECT_EQ(herr::Lee("c:/test/log.txt"), std::string(kInicial) + kInicial);
}

TEST(MuestraLog, MissingFolderWritesNothing) {
  herr::CarpetaTemporal carpeta;
  CDiagrama d;
  d.MuestraLog();
  EXPECT_FALSE(herr::Existe("c:/test/log.txt"));
  // The missing parent folder must not be created either.
  EXPECT_FALSE(herr::Existe("c:"));
}

}  // namespace
