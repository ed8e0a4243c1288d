#include <gtest/gtest.h>

#include "board/tipos.h"

TEST(Move, FieldsShareOneWord) {
  CJugada j;
  j.desglose.desde = 12;
  j.desglose.hasta = 28;
  j.desglose.Pieza = peon;
  EXPECT_EQ(j.ms, 12u | 28u << 6 | u32(peon) << 20);
}
