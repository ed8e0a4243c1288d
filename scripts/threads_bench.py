#!/usr/bin/env python3
"""How the search scales with Threads, measured on the machine it runs on (a benchmark: it
prints figures and checks nothing).

1. nps: `quorvin bench DEPTH HASH THREADS` for each thread count; prints nodes, time, nps and
   the nps relative to one thread.
2. Time to depth: for five middlegame positions (or, with --ttd-positions N, N of the 40 bench
   positions spread over the list: five are too few to tell two builds apart), `go depth D`
   from a fresh engine (cleared table) with each thread count; prints the wall time until the
   bestmove line, per position and in total, and the speed-up against one thread.

The figures depend on the machine and on what else runs on it: run it on an idle machine and
say what the machine was. Python's standard library only.

Usage: scripts/threads_bench.py [--bin PATH] [--threads 1,2,4,8] [--bench-depth 11]
       [--ttd-depth 14] [--ttd-threads 1,4] [--ttd-positions N] [--hash 64] [--skip-nps]
       [--skip-ttd]
"""
import argparse
import os
import re
import subprocess
import sys
import time

import clientlib
from speed_compare import bench_fens_from_source, spread

MIDDLEGAMES = [
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/pp1bbppp/2nppn2/8/3NP3/2N1B3/PPPQBPPP/R4RK1 w - - 4 10",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1PN1PNP1/PBQ2PBP/3R1RK1 w - - 0 12",
    "r1bqr1k1/pp3pbp/2np1np1/2p1p3/2P1P3/2NP1NP1/PP3PBP/R1BQR1K1 w - - 2 10",
]


def bench(binary, depth, hash_mb, threads):
    out = subprocess.run([binary, "bench", str(depth), str(hash_mb), str(threads)],
                         capture_output=True, text=True, check=True).stdout
    nodes = int(re.search(r"Nodes searched\s*:\s*(\d+)", out).group(1))
    ms = int(re.search(r"Total time \(ms\)\s*:\s*(\d+)", out).group(1))
    nps = int(re.search(r"Nodes/second\s*:\s*(\d+)", out).group(1))
    return nodes, ms, nps


def time_to_depth(binary, fen, depth, threads, hash_mb):
    e = clientlib.RawUci(binary)
    e.send("setoption name Hash value %d\nsetoption name Threads value %d" % (hash_mb, threads))
    e.send("position fen %s" % fen)
    e.sync()
    start = time.monotonic()
    e.send("go depth %d" % depth)
    lines = e.until(lambda l: l.startswith("bestmove"), 3600, "bestmove")
    elapsed = time.monotonic() - start
    e.quit()
    reports = [l for l in lines if l.startswith("info depth") and " score " in l]
    return elapsed, reports[-1] if reports else ""


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default=clientlib.quorvin_bin())
    ap.add_argument("--threads", default="1,2,4,8")
    ap.add_argument("--bench-depth", type=int, default=11)
    ap.add_argument("--ttd-depth", type=int, default=14)
    ap.add_argument("--ttd-threads", default="1,4")
    ap.add_argument("--ttd-positions", type=int, default=0,
                    help="bench positions for the time to depth (0: the five middlegames)")
    ap.add_argument("--hash", type=int, default=64)
    ap.add_argument("--skip-nps", action="store_true")
    ap.add_argument("--skip-ttd", action="store_true")
    args = ap.parse_args()
    print("machine: %d cores (os.cpu_count), load average %s" % (
        os.cpu_count(), " ".join("%.2f" % x for x in os.getloadavg())))
    if not args.skip_nps:
        print("\nnps: bench depth %d, %d MB" % (args.bench_depth, args.hash))
        print("%8s %12s %9s %12s %7s" % ("threads", "nodes", "ms", "nps", "x 1"))
        base = None
        for t in [int(x) for x in args.threads.split(",")]:
            nodes, ms, nps = bench(args.bin, args.bench_depth, args.hash, t)
            base = base or nps
            print("%8d %12d %9d %12d %7.2f" % (t, nodes, ms, nps, nps / base), flush=True)
    if not args.skip_ttd:
        counts = [int(x) for x in args.ttd_threads.split(",")]
        print("\ntime to depth %d, %d MB, seconds of wall time until bestmove" % (args.ttd_depth, args.hash))
        totals = {t: 0.0 for t in counts}
        fens = spread(bench_fens_from_source(), args.ttd_positions) if args.ttd_positions else MIDDLEGAMES
        for fen in fens:
            row = []
            for t in counts:
                s, last = time_to_depth(args.bin, fen, args.ttd_depth, t, args.hash)
                totals[t] += s
                row.append("T%d %7.2f s" % (t, s))
            print("  %-72s %s" % (fen, "  ".join(row)), flush=True)
        print("  total: " + "  ".join("T%d %.2f s (x%.2f)" % (t, totals[t], totals[counts[0]] / totals[t])
                                      for t in counts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
