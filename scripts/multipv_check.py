#!/usr/bin/env python3
"""MultiPV through python-chess, the UCI client that GUIs and bots use.

For each position and line count K, python-chess's `analyse(..., multipv=K)` asks the engine
for K lines (with Threads 1 and with Threads 4). Checked: there are min(K, legal moves) lines;
their first moves differ; the scores never increase down the list; every line's moves are legal
one after another from the position; where the position has a known set of best moves (two
mates in one, two ways to take a hanging queen, one mate in two: confirmed with Debian's
stockfish), the first lines' moves are that set; and the bestmove of a plain `play` with the
same settings is a legal move.

Needs python-chess (../shared/python or PYTHONPATH); fails without it.
Usage: scripts/multipv_check.py [--bin PATH]
"""
import argparse
import sys

import clientlib

chess = clientlib.require_chess()

START = chess.STARTING_FEN
KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
# fen, K, limit, the set of the first len(set) lines' moves (empty: not checked)
CASES = [
    (START, 4, chess.engine.Limit(depth=7), set()),
    (KIWIPETE, 5, chess.engine.Limit(depth=6), set()),
    ("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3,
     chess.engine.Limit(time=0.5), set()),
    ("6k1/5ppp/8/8/8/8/8/R2R2K1 w - - 0 1", 3, chess.engine.Limit(depth=6), {"a1a8", "d1d8"}),
    ("4k3/8/8/3q4/8/2N1N3/8/4K3 w - - 0 1", 3, chess.engine.Limit(depth=7), {"e3d5", "c3d5"}),
    ("2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 3, chess.engine.Limit(depth=9),
     {"g3g6"}),
    ("7k/8/8/8/8/8/8/K7 w - - 0 1", 6, chess.engine.Limit(depth=5), set()),  # three legal moves
]


def order(score):
    """A number that orders like the scores, mates beyond every centipawn value."""
    return score.relative.score(mate_score=1000000)


def check(engine, fen, k, limit, best_set, threads):
    board = chess.Board(fen)
    infos = engine.analyse(board, limit, multipv=k)
    where = "%s K=%d Threads=%d" % (fen, k, threads)
    want = min(k, board.legal_moves.count())
    if len(infos) != want:
        return "%s: %d lines, expected %d" % (where, len(infos), want)
    firsts = []
    for n, info in enumerate(infos):
        if "pv" not in info or not info["pv"]:
            return "%s: line %d has no pv" % (where, n + 1)
        if info.get("multipv") != n + 1:
            return "%s: line %d says multipv %r" % (where, n + 1, info.get("multipv"))
        b = board.copy()
        for m in info["pv"]:
            if m not in b.legal_moves:
                return "%s: line %d: illegal move %s in %s" % (where, n + 1, m, b.fen())
            b.push(m)
        firsts.append(info["pv"][0].uci())
        if n > 0 and order(info["score"]) > order(infos[n - 1]["score"]):
            return "%s: line %d scores %s above line %d's %s" % (
                where, n + 1, info["score"], n, infos[n - 1]["score"])
    if len(set(firsts)) != len(firsts):
        return "%s: first moves repeat: %s" % (where, firsts)
    if best_set and set(firsts[:len(best_set)]) != best_set:
        return "%s: first lines %s, expected %s" % (where, firsts[:len(best_set)], sorted(best_set))
    played = engine.play(board, limit)
    if played.move not in board.legal_moves:
        return "%s: bestmove %s is illegal" % (where, played.move)
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default=clientlib.quorvin_bin())
    args = ap.parse_args()
    failures = []
    runs = 0
    for threads in (1, 4):
        engine = chess.engine.SimpleEngine.popen_uci(args.bin)
        try:
            engine.configure({"Threads": threads})
            for fen, k, limit, best_set in CASES:
                runs += 1
                f = check(engine, fen, k, limit, best_set, threads)
                if f:
                    failures.append(f)
                    print("FAIL", f)
        finally:
            engine.quit()
    print("multipv_check: %d passed, %d failed" % (runs - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
