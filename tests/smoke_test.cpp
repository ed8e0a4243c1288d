/*
 * Pins the layout of Move: from at bit 0, to at 6, piece at 20.
 */
#include <gtest/gtest.h>

#include "board/types.h"

TEST(Move, FieldsShareOneWord) {
  Move j;
  j.fields.from = 12;
  j.fields.to = 28;
  j.fields.piece = kPawn;
  EXPECT_EQ(j.word, 12u | 28u << 6 | u32(kPawn) << 20);
}
