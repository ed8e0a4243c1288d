#!/usr/bin/env python3
"""Compares `quorvin-tools divide` with Debian's stockfish (`go perft`) on positions taken
from random legal games (python-chess plays them). Seeded: a failure prints the seed, the FEN
and the differing root moves, and the same seed replays the same positions.

usage: perft_oracle.py [--tools PATH] [--stockfish PATH] [--seed N] [--positions N] [--depth N]
Set QUORVIN_RUNNER (for example "qemu-arm") to run quorvin-tools through an emulator.
"""
import argparse
import random
import sys

import clientlib

STARTS = [
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "4k3/1P4P1/8/3pP3/8/8/1p4p1/4K3 w - d6 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tools", default="build/quorvin-tools")
    ap.add_argument("--stockfish", default=clientlib.find_stockfish())
    ap.add_argument("--seed", type=int, default=20261220)
    ap.add_argument("--positions", type=int, default=240)
    ap.add_argument("--depth", type=int, default=3)
    args = ap.parse_args()
    chess = clientlib.require_chess()
    if not args.stockfish:
        sys.exit("stockfish not found (apt-get install stockfish); it is the perft oracle")

    rng = random.Random(args.seed)
    sf = clientlib.start_stockfish(args.stockfish)
    checked = failures = 0
    while checked < args.positions:
        board = chess.Board(rng.choice(STARTS))
        for _ in range(rng.randint(4, 160)):
            legal = sorted(m.uci() for m in board.legal_moves)
            if not legal:
                break
            board.push_uci(rng.choice(legal))
        # The en-passant square is written after every double step, capturable or not.
        fen = board.fen(en_passant="fen")
        want, _ = clientlib.perft_divide(sf, fen, args.depth)
        got, err = clientlib.tools_divide(args.tools, fen, args.depth)
        checked += 1
        if got != want:
            failures += 1
            print("MISMATCH seed %d position %d: %s" % (args.seed, checked, fen))
            if err:
                print("  quorvin-tools: " + err)
            else:
                for mv in sorted(set(want) | set(got)):
                    if want.get(mv) != got.get(mv):
                        print("  %s: stockfish %s, quorvin %s" % (mv, want.get(mv), got.get(mv)))
    sf.quit()
    print("%d positions at depth %d, %d mismatches (seed %d)" % (checked, args.depth, failures, args.seed))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
