#!/bin/sh
# Deep perft counts of the standard positions (the unit tests cover the shallow depths).
# usage: scripts/perft_deep.sh [PATH_TO_QUORVIN_TOOLS]
# Set QUORVIN_RUNNER (for example "qemu-arm") to run the tool through an emulator.
# Exits non-zero when a count differs.
set -u
tools=${1:-build/quorvin-tools}
runner=${QUORVIN_RUNNER:-}
status=0

check() {  # check DEPTH EXPECTED FEN
  got=$($runner "$tools" perft "$1" "$3" 2>/dev/null | tail -n 1)
  if [ "$got" = "Nodes searched: $2" ]; then
    echo "ok    perft $1 = $2  $3"
  else
    echo "FAIL  perft $1: expected $2, got '$got'  $3"
    status=1
  fi
}

start="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
kiwipete="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"
pos3="8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"
pos4="r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"
pos5="rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"
pos6="r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"

check 5 4865609 "$start"
check 6 119060324 "$start"
check 4 4085603 "$kiwipete"
check 5 193690690 "$kiwipete"
check 6 11030083 "$pos3"
check 7 178633661 "$pos3"
check 5 15833292 "$pos4"
check 6 706045033 "$pos4"
check 4 2103487 "$pos5"
check 5 89941194 "$pos5"
check 4 3894594 "$pos6"
check 5 164075551 "$pos6"
exit $status
