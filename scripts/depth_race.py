#!/usr/bin/env python3
"""Nodes and time to a fixed depth: Quorvin against ethereal-chess on the bench positions (a
benchmark: it prints figures and checks nothing).

For every bench position and every depth asked for, each engine searches `go depth D` from a
new game (ucinewgame, so a cleared table), one thread, the same hash size; the script sums the
nodes and the time of the engines' last info lines and prints, per depth, both totals and the
ratio Quorvin / ethereal. The engines take turns position by position, so that machine drift hits
both. Positions in which an engine reports no node count are left out of both sums and named.

Figures depend on the machine and what else runs on it: say how loaded it was.

Usage: scripts/depth_race.py [--bin build/quorvin] [--rival ethereal-chess] [--depths 12,16]
       [--hash 16] [--positions N]
"""
import argparse
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHARED = os.environ.get("QUORVIN_SHARED", os.path.join(os.path.dirname(ROOT), "shared"))
sys.path.insert(0, os.path.join(SHARED, "python"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import chess  # noqa: E402
import chess.engine  # noqa: E402

from speed_compare import bench_fens_from_source, spread  # noqa: E402


def find(name):
    for d in ("/usr/games", "/usr/bin", "/usr/local/bin"):
        path = os.path.join(d, name)
        if os.access(path, os.X_OK):
            return path
    return None


def search(engine, fen, depth):
    """(nodes, seconds) of a depth-limited search from a new game."""
    info = engine.analyse(chess.Board(fen), chess.engine.Limit(depth=depth), game=object())
    return info.get("nodes"), info.get("time")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "quorvin"))
    ap.add_argument("--rival", default="ethereal-chess")
    ap.add_argument("--depths", default="12,16")
    ap.add_argument("--hash", type=int, default=16)
    ap.add_argument("--positions", type=int, default=0, help="spread this many (0: all)")
    args = ap.parse_args()

    rival = find(args.rival) or args.rival
    if not os.access(rival, os.X_OK):
        sys.exit("depth_race: %s not found (apt-get install ethereal-chess)" % args.rival)
    fens = spread(bench_fens_from_source(), args.positions)
    depths = [int(d) for d in args.depths.split(",")]
    engines = {}
    for name, path in (("quorvin", args.bin), (args.rival, rival)):
        engine = chess.engine.SimpleEngine.popen_uci(path)
        engine.configure({"Hash": args.hash, "Threads": 1})
        engines[name] = engine
    names = list(engines)
    try:
        print("depth_race: %d positions, depths %s, %d MB, one thread" %
              (len(fens), args.depths, args.hash))
        for depth in depths:
            totals = {n: [0, 0.0] for n in names}
            for i, fen in enumerate(fens):
                order = names if i % 2 == 0 else names[::-1]
                results = {n: search(engines[n], fen, depth) for n in order}
                if any(r[0] is None or r[1] is None for r in results.values()):
                    print("  left out (no node count or time): %s" % fen)
                    continue
                for n in names:
                    totals[n][0] += results[n][0]
                    totals[n][1] += results[n][1]
            q, r = totals[names[0]], totals[names[1]]
            print("depth %d: quorvin %d nodes %.2f s, %s %d nodes %.2f s; nodes ratio %.2f, "
                  "time ratio %.2f" % (depth, q[0], q[1], names[1], r[0], r[1],
                                      q[0] / max(r[0], 1), q[1] / max(r[1], 1e-9)))
    finally:
        for engine in engines.values():
            engine.quit()


if __name__ == "__main__":
    main()
