#include "eval/start_up.h"

#include "board/bitboard.h"
#include "eval/nnue_network.h"
#include "eval/pst.h"

void InitTables() {
  InitAttackTables();
  InitPst();
  DefaultNetwork();  // the built-in net, read and checked once
}
