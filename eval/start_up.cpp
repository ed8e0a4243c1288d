#include "eval/start_up.h"

#include "board/bitboard.h"
#include "eval/pst.h"

void InitTables() {
  InitAttackTables();
  InitPst();
}
