// quorvin-tools driven from outside: arguments, messages, exit statuses and the files written.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "carpeta.h"
#include "proceso.h"

namespace {

using Args = std::vector<std::string>;

TEST(QuorvinTools, BadArgumentsGetOneLineAndStatusTwo) {
  herr::CarpetaTemporal carpeta;
  const Args casos[] = {
      {"bench", "x"},         {"bench", "0"},          {"bench", "65"},
      {"bench", "3x"},        {"bench", "3", "1"},     {"bench", "3", "99999"},
      {"bench", "1", "8", "0"}, {"bench", "1", "8", "257"},
      {"bench", "1", "8", "2", "1"}, {"gentables", "x"},    {"dumppst", "y"},
      {"dumpparam"},          {"dumpparam", "a", "b"}, {"show", "8/8/8 w - -"},
      {"show", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -"},
      {"show", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "x"},
      {"show", std::string(300, '8')},
  };
  for (const Args& a : casos) {
    herr::Salida s = herr::Ejecuta(carpeta.Ruta(), a);
    std::string texto;
    for (const std::string& x : a) texto += x + " ";
    EXPECT_EQ(s.estado, 2) << texto;
    EXPECT_EQ(herr::Lineas(s.err).size(), 1u) << texto << "\n" << s.err;
    EXPECT_EQ(s.out, "") << texto;
  }
}

TEST(QuorvinTools, ShowPrintsTheDiagramAndTheFen) {
  herr::CarpetaTemporal carpeta;
  herr::Salida s = herr::Ejecuta(carpeta.Ruta(), {"show"});
  EXPECT_EQ(s.estado, 0);
  EXPECT_NE(s.out.find("    8  |-T-|-C-|-A-|-D-|-R-|-A-|-C-|-T-|\n"), std::string::npos);
  EXPECT_NE(s.out.find("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - \n"),
            std::string::npos);
  // The fields may come as separate words.
  s = herr::Ejecuta(carpeta.Ruta(), {"show", "4k3/8/8/8/4P3/8/8/4K3", "b", "-", "e3"});
  EXPECT_EQ(s.estado, 0);
  EXPECT_NE(s.out.find("    4  |   | . |   | . |<P>| . |   | . |\n"), std::string::npos);
  EXPECT_NE(s.out.find("4k3/8/8/8/4P3/8/8/4K3 b - e3 \n"), std::string::npos);
}

TEST(QuorvinTools, GenTablesNamesTheLogFileOrSaysItCouldNotOpenIt) {
  herr::CarpetaTemporal carpeta;
  herr::Salida s = herr::Ejecuta(carpeta.Ruta(), {"gentables"});
  EXPECT_NE(s.estado, 0);
  EXPECT_NE(s.err.find("c:/test/log.txt"), std::string::npos) << s.err;
  EXPECT_FALSE(herr::Existe("c:/test/log.txt"));

  carpeta.Crea("c:/test");
  s = herr::Ejecuta(carpeta.Ruta(), {"gentables"});
  EXPECT_EQ(s.estado, 0) << s.err;
  EXPECT_NE(s.out.find("c:/test/log.txt"), std::string::npos) << s.out;
  EXPECT_EQ(herr::Lee("c:/test/log.txt").rfind("const u64 diagonalMask[64] = { \n", 0), 0u);
}

TEST(QuorvinTools, DumpsNameTheirFileOrSayTheyCouldNotOpenIt) {
  herr::CarpetaTemporal carpeta;
  struct Caso {
    Args args;
    const char* fichero;
    const char* principio;
  } casos[] = {
      {{"dumppst"}, "train/pst.h", "char PstPawnOpp[64] = {\n"},
      {{"dumpparam", "out/param.txt"}, "out/param.txt", "Param(PawnOP,83),\n"},
  };
  for (const Caso& c : casos) {
    herr::Salida s = herr::Ejecuta(carpeta.Ruta(), c.args);
    EXPECT_NE(s.estado, 0) << c.fichero;
    EXPECT_NE(s.err.find(c.fichero), std::string::npos) << s.err;
    EXPECT_FALSE(herr::Existe(c.fichero));
  }
  carpeta.Crea("train");
  carpeta.Crea("out");
  for (const Caso& c : casos) {
    herr::Salida s = herr::Ejecuta(carpeta.Ruta(), c.args);
    EXPECT_EQ(s.estado, 0) << c.fichero << " " << s.err;
    EXPECT_NE(s.out.find(c.fichero), std::string::npos) << s.out;
    EXPECT_EQ(herr::Lee(c.fichero).rfind(c.principio, 0), 0u) << c.fichero;
  }
}

TEST(QuorvinTools, BenchEndsWithTheThreeSummaryLines) {
  herr::CarpetaTemporal carpeta;
  herr::Salida a = herr::Ejecuta(carpeta.Ruta(), {"bench", "2", "4"});
  herr::Salida b = herr::Ejecuta(carpeta.Ruta(), {"bench", "2", "4"});
  ASSERT_EQ(a.estado, 0) << a.err;
  std::vector<std::string> l = herr::Lineas(a.out);
  ASSERT_GE(l.size(), 3u);
  size_t n = l.size();
  EXPECT_TRUE(std::regex_match(l[n - 3], std::regex("Total time \\(ms\\) : [0-9]+"))) << l[n - 3];
  EXPECT_TRUE(std::regex_match(l[n - 2], std::regex("Nodes searched  : [1-9][0-9]*"))) << l[n - 2];
  EXPECT_TRUE(std::regex_match(l[n - 1], std::regex("Nodes/second    : [0-9]+"))) << l[n - 1];
  // The signature does not change between runs.
  std::vector<std::string> m = herr::Lineas(b.out);
  ASSERT_EQ(m.size(), n);
  EXPECT_EQ(m[n - 2], l[n - 2]);
}

}  // namespace
