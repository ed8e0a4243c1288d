#!/usr/bin/env python3
"""Memory test of the engine's transposition table, through the protocol.

1. After start-up the resident memory (VmRSS of /proc/PID/status) is the start-up table of
   32 MB plus at most OVERHEAD_MB (program, libraries, the two threads' stacks, static arrays).
2. `setoption name Hash value N` up and down many times (valid, clamped and malformed values):
   in the first round the resident memory after each one is at most the new table plus
   OVERHEAD_MB (a new table may stay untouched, and so not resident, until the search writes it);
   after `Clear Hash`, which writes every entry, it is the table plus at most OVERHEAD_MB. After
   WARMUP_ROUNDS rounds (the C allocator settles how much freed memory it keeps) neither the
   resident nor the virtual size grows any more: a leaked table would add its size every round,
   touched or not.
3. Under an address-space limit (RLIMIT_AS) that a large table cannot fit, `setoption name Hash
   value 8192` keeps the engine alive with a smaller table, reported by one line
   "info string Hash: N MB", and the engine still searches.

The engine is driven through scripts/clientlib.py's raw pipe (malformed option values are
beyond what a UCI client sends). Linux only (/proc). Usage: scripts/memory_test.py [--bin PATH]
[--rounds N]
"""
import argparse
import re
import resource
import sys
import time

import clientlib

MB = 1 << 20
OVERHEAD_MB = 16      # stated allowance beyond the table
GROWTH_MB = 1         # allowed growth between rounds (allocator noise)
WARMUP_ROUNDS = 3     # rounds after which the allocator's own reserve is settled
BUCKET_BYTES = 64
VALUES = ["4", "64", "8", "128", "16", "256", "32", "1", "0", "-3", "abc", "5", "33", "100"]


def table_mb(value):
    """Megabytes of table that a Hash value asks for: clamped to 4..8192, 0 when malformed."""
    m = re.match(r"^[+-]?\d+", value)
    n = int(m.group(0)) if m else 0
    return min(max(n, 4), 8192)


def table_bytes(mb):
    return (mb * 16384 - 1) * BUCKET_BYTES


def start(path, limit_bytes=None):
    def limit():
        if limit_bytes:
            resource.setrlimit(resource.RLIMIT_AS, (limit_bytes, limit_bytes))
    return clientlib.RawUci([path], preexec_fn=limit)


def status(e):
    """(VmRSS, VmSize) in bytes."""
    with open("/proc/%d/status" % e.pid) as f:
        text = f.read()
    rss = int(re.search(r"VmRSS:\s+(\d+) kB", text).group(1)) * 1024
    size = int(re.search(r"VmSize:\s+(\d+) kB", text).group(1)) * 1024
    return rss, size


def search(e):
    e.send("go depth 4")
    e.until(lambda l: l.startswith("bestmove"), 60, "bestmove")
    rc = e.quit(30)
    if rc != 0:
        raise clientlib.Failure("exit status %d after quit" % rc)


def check_table(rss, mb, what, written=True):
    """Resident memory is the table plus at most OVERHEAD_MB; for a table not written yet
    (fresh zero pages) only the upper bound holds."""
    lo, hi = table_bytes(mb) if written else 0, table_bytes(mb) + OVERHEAD_MB * MB
    print("   %-40s VmRSS %7.1f MB (table %5d MB, allowed %d..%d MB)"
          % (what, rss / MB, mb, lo // MB, hi // MB))
    if not lo <= rss <= hi:
        sys.exit("FAIL: %s: resident memory %.1f MB is not the %d MB table plus at most %d MB"
                 % (what, rss / MB, mb, OVERHEAD_MB))


def run(args):
    t0 = time.monotonic()

    print("== start-up")
    e = start(args.bin)
    e.send("uci")
    e.until(lambda l: l == "uciok", 60, "uciok")
    e.sync(60)
    rss, size = status(e)
    check_table(rss, 32, "after start-up")

    print("== %d rounds of %s" % (args.rounds, " ".join(VALUES)))
    first = None
    for r in range(args.rounds):
        for v in VALUES:
            e.send("setoption name Hash value " + v)
            e.sync(60)
            rss, size = status(e)
            mb = table_mb(v)
            if r == 0:
                check_table(rss, mb, "round %d, Hash %s" % (r + 1, v), written=False)
        e.send("setoption name Clear Hash")
        e.sync(60)
        rss, size = status(e)
        if r == 0:
            check_table(rss, table_mb(VALUES[-1]), "round 1, Clear Hash")
        e.send("ucinewgame")
        e.sync(60)
        rss, size = status(e)
        if r < WARMUP_ROUNDS:
            first = (rss, size)
            print("   end of round %d: VmRSS %.1f MB, VmSize %.1f MB" % (r + 1, rss / MB, size / MB))
        elif rss > first[0] + GROWTH_MB * MB or size > first[1] + GROWTH_MB * MB:
            sys.exit("FAIL: memory grows: round %d ends with VmRSS %.1f MB, VmSize %.1f MB; round %d "
                     "ended with %.1f MB, %.1f MB" % (r + 1, rss / MB, size / MB, WARMUP_ROUNDS,
                                                      first[0] / MB, first[1] / MB))
    print("   end of round %d: VmRSS %.1f MB, VmSize %.1f MB" % (args.rounds, rss / MB, size / MB))
    e.send("position startpos moves e2e4")
    search(e)

    limit_mb = 1024
    print("== address space limited to %d MB: Hash 8192" % limit_mb)
    e = start(args.bin, limit_mb * MB)
    e.sync(60)
    e.send("setoption name Hash value 8192")
    lines = e.sync(60)
    said = [l for l in lines if l.startswith("info string Hash: ")]
    m = re.match(r"^info string Hash: (\d+) MB$", said[0]) if len(said) == 1 else None
    if not m:
        sys.exit("FAIL: want one line 'info string Hash: N MB' after a failed allocation; got %r" % lines)
    mb = int(m.group(1))
    if not 4 <= mb < 8192:
        sys.exit("FAIL: table of %d MB under a %d MB limit" % (mb, limit_mb))
    rss, size = status(e)
    check_table(rss, mb, "after Hash 8192 under the limit", written=False)
    e.send("setoption name Clear Hash")
    e.sync(60)
    rss, size = status(e)
    check_table(rss, mb, "after Clear Hash under the limit")
    e.send("position startpos")
    search(e)
    print("memory: no failure (%.1f s)" % (time.monotonic() - t0))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default=clientlib.quorvin_bin())
    ap.add_argument("--rounds", type=int, default=20, help="rounds of Hash values up and down")
    args = ap.parse_args()
    args.rounds = max(args.rounds, WARMUP_ROUNDS + 1)
    try:
        run(args)
    except clientlib.Failure as ex:
        sys.exit("FAIL: %s" % ex)


if __name__ == "__main__":
    main()
