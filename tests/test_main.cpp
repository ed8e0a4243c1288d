// The test binary's entry point: the start-up tables, as every program fills them, then the
// tests.
#include <gtest/gtest.h>

#include "eval/start_up.h"

int main(int argc, char** argv) {
  InitTables();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
