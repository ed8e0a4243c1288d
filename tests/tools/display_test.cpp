// The ASCII board diagram, to a stream and appended to the log file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/position.h"
#include "fixtures.h"
#include "folder_helpers.h"

namespace {

// Draws positions with Position::Display and DisplayToLog and compares the text with a stored
// diagram or with single cells. DiagramOf captures one drawing as a string, and Cell cuts a named
// square out of it, so a test can check one square without the whole layout. The log tests work in
// a scratch folder, since the log path resolves against the working directory.
std::string DiagramOf(Position& d) {
  return toolstest::CaptureOutput([&](FILE* f) { d.Display(f); });
}

// The three characters of a square's cell ("sq" as "e4") in a diagram.
std::string Cell(const std::string& diagram, const char* sq) {
  std::vector<std::string> l = toolstest::Lines(diagram);
  int col = sq[0] - 'a', rank = sq[1] - '1';
  // Line 0 is empty, line 1 the top border; rank r sits on line 2 + 2 * (7 - r).
  const std::string& line = l.at(size_t(2 + 2 * (7 - rank)));
  // The margin and first bar take 8 characters and a cell with its bar takes 4, so file e starts
  // at 8 + 16 = 24.
  return line.substr(size_t(8 + 4 * col), 3);
}

// White pieces stand between angle brackets and black ones between dashes. T, C, A, D and R are
// rook, knight, bishop, queen and king. The leading and trailing empty lines are part of the exact
// match.
const char kInitial[] =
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

TEST(Display, StartPositionDiagramIsExact) {
  Position d;
  d.SetFen(fix::kStart);
  EXPECT_EQ(DiagramOf(d), kInitial);
}

TEST(Display, EmptyBoardShowsOnlyBlanksAndDarkSquareDots) {
  Position d;
  d.SetFen("8/8/8/8/8/8/8/8 w - -");
  std::string t = DiagramOf(d);
  // a1, c1, ..., h8 are dark; b1 and h1 are light.
  for (int sq = 0; sq < 64; sq++) {
    char name[3] = {char('a' + (sq & 7)), char('1' + (sq >> 3)), 0};
    // File plus rank is even on dark squares: a1 gives 0, b1 gives 1.
    bool dark = ((sq & 7) + (sq >> 3)) % 2 == 0;
    EXPECT_EQ(Cell(t, name), dark ? " . " : "   ") << name;
  }
  // These corners are spelled out so that the check does not rest on the parity formula alone.
  EXPECT_EQ(Cell(t, "a1"), " . ");
  EXPECT_EQ(Cell(t, "b1"), "   ");
  EXPECT_EQ(Cell(t, "h1"), "   ");
  EXPECT_EQ(Cell(t, "h8"), " . ");
}

TEST(Display, PiecesOfBothColoursOnTheirSquares) {
  Position d;
  d.SetFen(fix::kKiwipete);
  std::string t = DiagramOf(d);
  struct Case {
    const char* sq;
    const char* cell;
  } cases[] = {{"e1", "<R>"}, {"f3", "<D>"}, {"e5", "<C>"}, {"d2", "<A>"}, {"h1", "<T>"},
               {"d5", "<P>"}, {"e8", "-R-"}, {"e7", "-D-"}, {"b6", "-C-"}, {"a6", "-A-"},
               {"a8", "-T-"}, {"h3", "-P-"}, {"c5", " . "}, {"b5", "   "}};
  for (const Case& c : cases) EXPECT_EQ(Cell(t, c.sq), c.cell) << c.sq;
}

TEST(Display, LettersAreResetBeforeDrawing) {
  Position d;
  d.SetFen(fix::kStart);
  // Seven letters, the same length as the string expected back, so the copy overwrites all of it.
  strcpy(d.pieceLetters, "xxxxxxx");
  EXPECT_EQ(DiagramOf(d), kInitial);
  EXPECT_STREQ(d.pieceLetters, " PCATDR");
}

}  // namespace
