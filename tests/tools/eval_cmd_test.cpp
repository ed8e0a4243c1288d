// quorvin-tools eval: the term table, the final line, and refused positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carpeta.h"
#include "proceso.h"

namespace {

std::string UltimaLinea(const std::string& out) {
  std::vector<std::string> l = herr::Lineas(out);
  return l.empty() ? "" : l.back();
}

TEST(EvalCmd, PrintsEveryGroupAndTheFinalScore) {
  herr::CarpetaTemporal carpeta;
  struct Caso {
    std::vector<std::string> args;
    const char* final;
  } const casos[] = {
      {{"eval"}, "Final evaluation: 11"},
      {{"eval", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"}, "Final evaluation: 11"},
      {{"eval", "4k3/8/4K3/4P3/8/8/8/8", "b", "-", "-"}, "Final evaluation: -780"},  // fields one by one
      {{"eval", "4k3/8/8/8/8/8/8/4K3 w - -"}, "Final evaluation: 0"},
  };
  for (const Caso& c : casos) {
    herr::Salida s = herr::Ejecuta(carpeta.Ruta(), c.args);
    EXPECT_EQ(s.estado, 0) << s.err;
    EXPECT_EQ(UltimaLinea(s.out), c.final) << s.out;
  }
  herr::Salida s = herr::Ejecuta(carpeta.Ruta(), {"eval", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"});
  for (const char* fila : {"material", "piece-square", "development", "pawns", "knights", "bishops", "queens",
                           "rooks", "king safety", "Phase:", "Blended"})
    EXPECT_NE(s.out.find(fila), std::string::npos) << fila << "\n" << s.out;
}

TEST(EvalCmd, RefusesBadPositions) {
  herr::CarpetaTemporal carpeta;
  const std::vector<std::string> casos[] = {
      {"eval", "garbage"},
      {"eval", "8/8/8 w - -"},
      {"eval", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x"},
      {"eval", "8/8/8/8/8/8/8/8 w - -"},            // no kings
      {"eval", "4k3/8/8/8/8/8/8/4QK2 w - -"},        // black, not to move, in check
      {"eval", "P3k3/8/8/8/8/8/8/4K3 w - -"},        // pawn on the last rank
      {"eval", std::string(300, '8')},
  };
  for (const std::vector<std::string>& a : casos) {
    herr::Salida s = herr::Ejecuta(carpeta.Ruta(), a);
    EXPECT_EQ(s.estado, 2) << a[1];
    EXPECT_EQ(herr::Lineas(s.err).size(), 1u) << a[1] << "\n" << s.err;
    EXPECT_EQ(s.out, "") << a[1];
  }
}

}  // namespace
