#!/usr/bin/env python3
"""Measure Quorvin's speed on this machine, side by side with Debian's engines.

One run measures, on the machine it runs on:
  1. `quorvin-tools perft` on the start position (depth 6) and on the
     "r3k2r/p1ppqpb1/..." position (depth 5) against `stockfish` `go perft`
     on the same positions: time and ratio;
  2. `quorvin-tools bench` nodes per second against the nodes per second that
     `ethereal-chess`, `toga2` and `glaurung` reach on the same positions with
     `go movetime` (one thread, same hash size); the engines take turns, in
     A B C D / D C B A order from round to round, so that machine drift
     hits all of them;
  3. the start-up time of `quorvin` to `uciok` and its resident memory
     (VmRSS) after `isready`, with the default table and with Hash 256.

It prints one table per part and, last, the ratios against the targets.
An engine that is missing, or a command that fails, skips its row and says
so. The engines are driven through python-chess's chess.engine (stockfish's perft, which
no client sends, through scripts/clientlib.py's raw pipe).

    scripts/speed_compare.py                  # full run, build/ of this repo
    scripts/speed_compare.py --quick          # short run (about a minute)
    scripts/speed_compare.py --build build-release --rounds 5
    scripts/speed_compare.py --fens my_positions.fen --movetime 500
"""

import argparse
import asyncio
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

import clientlib

chess = clientlib.require_chess()

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
KIWIPETE_FEN = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"

# Debian's packages install their engines under /usr/games.
DEBIAN_ENGINES = {
    "stockfish": "stockfish",
    "ethereal": "ethereal-chess",
    "toga2": "toga2",
    "glaurung": "glaurung",
}
BENCH_RIVALS = ["ethereal", "toga2", "glaurung"]

# Targets: (what, limit, sense). sense "max": the measured value must be at
# most the limit; "min": at least the limit.
TARGET_PERFT_RATIO = 4.0      # quorvin perft time / stockfish perft time
TARGET_NPS_ETHEREAL = 1.0     # quorvin bench nps / ethereal nps
TARGET_NPS_GLAURUNG = 0.5     # quorvin bench nps / glaurung nps
TARGET_STARTUP_MS = 100.0     # start-up to uciok, default table
TARGET_RSS_SLACK_MB = 8.0     # VmRSS - table size

MB = 1024 * 1024


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def table_bytes(hash_mb):
    """Size of quorvin's transposition table block for a Hash value: 64-byte buckets,
    megabytes * 16384 - 1 of them (at least 65535), plus eight spare entries."""
    n = hash_mb * 16384
    buckets = n - 1 if n >= 65536 else 65535
    return (buckets * 4 + 8) * 16


def full_fen(fen):
    """Some engines insist on the two move counters; add them when they are absent."""
    fields = fen.split()
    if len(fields) == 4:
        fields += ["0", "1"]
    elif len(fields) == 5:
        fields += ["1"]
    return " ".join(fields)


def find_executable(explicit, candidates):
    if explicit:
        return explicit if os.path.isfile(explicit) and os.access(explicit, os.X_OK) else None
    for c in candidates:
        if os.path.sep in c:
            if os.path.isfile(c) and os.access(c, os.X_OK):
                return c
        else:
            p = shutil.which(c) or (os.path.join("/usr/games", c)
                                    if os.access(os.path.join("/usr/games", c), os.X_OK) else None)
            if p:
                return p
    return None


# --------------------------------------------------------------------------- engines

ENGINE_ERRORS = (OSError, clientlib.Failure, asyncio.TimeoutError, chess.engine.EngineError,
                 chess.engine.EngineTerminatedError)


def pinned(cpu):
    return {} if cpu is None else {"preexec_fn": lambda: os.sched_setaffinity(0, {cpu})}


def open_engine(path, cpu, threads=1, hash_mb=None):
    """A UCI engine through python-chess, on one thread and the given table size; answers the
    engine and the seconds from its start to uciok."""
    t0 = time.perf_counter()
    eng = chess.engine.SimpleEngine.popen_uci([path], timeout=60, **pinned(cpu))
    up = time.perf_counter() - t0
    config = {o: threads for o in eng.options if "thread" in o.lower() and "split" not in o.lower()}
    if hash_mb is not None and "Hash" in eng.options:
        config["Hash"] = hash_mb
    eng.configure(config)
    eng.ping()
    return eng, up


def vm_rss(eng):
    with open("/proc/%d/status" % eng.transport.get_pid()) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return None


def position_cmd(fen):
    return "position startpos" if fen == START_FEN else "position fen " + full_fen(fen)


# --------------------------------------------------------------------------- Quorvin tools

def run_tool(tools, args, timeout, cpu=None):
    """Run quorvin-tools; answer (wall seconds, stdout, stderr) or raise RuntimeError."""
    cmd = ([] if cpu is None else ["taskset", "-c", str(cpu)]) + [tools] + args
    t0 = time.perf_counter()
    try:
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           universal_newlines=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise RuntimeError("'%s' took more than %d s" % (" ".join(args), timeout))
    wall = time.perf_counter() - t0
    if r.returncode != 0:
        msg = (r.stderr.strip() or r.stdout.strip()).splitlines()
        raise RuntimeError("'%s' failed (exit %d%s)" % (" ".join(args), r.returncode,
                                                         ": " + msg[-1] if msg else ""))
    return wall, r.stdout, r.stderr


def parse_nodes(text):
    m = re.findall(r"Nodes searched\s*:\s*(\d+)", text)
    return int(m[-1]) if m else None


def quorvin_perft(tools, depth, fen, timeout, cpu):
    """Answer (seconds, nodes, own): the time perft reports itself ("time X s" on stderr,
    own=True) or else the process's wall time (own=False)."""
    args = ["perft", str(depth)] + ([] if fen == START_FEN else [fen])
    wall, out, err = run_tool(tools, args, timeout, cpu)
    nodes = parse_nodes(out)
    if nodes is None:
        raise RuntimeError("perft printed no 'Nodes searched' line")
    m = re.findall(r"\btime ([0-9.]+) s\b", err)
    if m:
        return float(m[-1]), nodes, True
    return wall, nodes, False


def stockfish_perft(sf, depth, fen, timeout):
    """go perft on the raw pipe (no client sends it): seconds to its total, and the total."""
    sf.send(position_cmd(fen))
    sf.sync(60)
    t0 = time.perf_counter()
    sf.send("go perft %d" % depth)
    lines = sf.until(lambda l: l.startswith("Nodes searched"), timeout, "perft total")
    return sf.last_time - t0, int(lines[-1].split(":")[1])


def bench_default(name, fallback):
    """A default of the bench (kBenchDepth, kBenchHashMb) as search/bench.h states it."""
    try:
        with open(os.path.join(REPO, "search", "bench.h")) as f:
            m = re.search(r"\b%s\s*=\s*(\d+)" % name, f.read())
            if m:
                return int(m.group(1))
    except OSError:
        pass
    return fallback


def quorvin_bench(tools, depth, hash_mb, timeout, cpu):
    args = ["bench"]
    if depth is not None or hash_mb is not None:
        args.append(str(depth if depth is not None else bench_default("kBenchDepth", 10)))
    if hash_mb is not None:
        args.append(str(hash_mb))
    _, out, _ = run_tool(tools, args, timeout, cpu)
    vals = {"fens": re.findall(r"^Position\s+\d+/\d+:\s+\d+ nodes\s+(\S.*)$", out, re.M)}
    m = re.search(r"^Depth (\d+), table (\d+) MB", out, re.M)
    if m:
        vals["depth"], vals["mb"] = int(m.group(1)), int(m.group(2))
    for key, pat in (("ms", r"Total time \(ms\)\s*:\s*(\d+)"),
                     ("nodes", r"Nodes searched\s*:\s*(\d+)"),
                     ("nps", r"Nodes/second\s*:\s*(\d+)")):
        m = re.findall(pat, out)
        if not m:
            raise RuntimeError("bench printed no '%s' line" % pat.split("\\")[0].strip())
        vals[key] = int(m[-1])
    return vals


def bench_fens_from_source():
    """The bench positions: the FEN strings in the bench's source, in source order."""
    src = ""
    for rel in (("search", "bench.cpp"), ("tools", "cli", "cmd_bench.cpp")):
        try:
            with open(os.path.join(REPO, *rel)) as f:
                src += f.read() + "\n"
        except OSError:
            pass
    src = re.sub(r"//[^\n]*", "", src)
    src = re.sub(r"/\*.*?\*/", "", src, flags=re.S)
    fen_re = re.compile(r"^[pnbrqkPNBRQK1-8]+(/[pnbrqkPNBRQK1-8]+){7} [wb] (-|[KQkq]+) (-|[a-h][36])"
                        r"( \d+ \d+)?$")
    fens = []
    for lit in re.findall(r'"((?:[^"\\]|\\.)*)"', src):
        lit = lit.strip()
        if fen_re.match(lit):
            fens.append(lit)
    return fens


def bench_fens_from_file(path):
    fens = []
    with open(path) as f:
        for line in f:
            line = line.split("#")[0].strip()
            if line:
                fens.append(" ".join(line.split()[:6]))
    return fens


def spread(fens, n):
    """About n positions spread over the whole list, so that a short run keeps its mix of
    openings, middlegames and endgames."""
    if n <= 0 or len(fens) <= n:
        return list(fens)
    step = len(fens) / float(n)
    return [fens[int(i * step)] for i in range(n)]


def rival_bench(path, fens, movetime, hash_mb, cpu):
    """Search each position for movetime ms; answer total nodes and total ms of the last reports."""
    eng, _ = open_engine(path, cpu, 1, hash_mb)
    try:
        nodes = ms = 0
        for i, fen in enumerate(fens):
            # A new game object for each position: python-chess sends ucinewgame first.
            info = eng.analyse(chess.Board(full_fen(fen)), chess.engine.Limit(time=movetime / 1000.0), game=i)
            if "nodes" in info and "time" in info:
                nodes += info["nodes"]
                ms += int(info["time"] * 1000)
        return {"nodes": nodes, "ms": ms, "nps": nodes * 1000 // ms if ms else 0}
    finally:
        eng.quit()


# --------------------------------------------------------------------------- formatting

def fmt_int(n):
    return "{:,}".format(n) if n is not None else "-"


def fmt_s(sec):
    return "%.3f" % sec if sec is not None else "-"


def print_table(title, header, rows):
    print()
    print(title)
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    line = "  ".join(("%-*s" if i == 0 else "%*s") % (widths[i], header[i])
                     for i in range(len(header)))
    print(line)
    print("-" * len(line))
    for r in rows:
        print("  ".join(("%-*s" if i == 0 else "%*s") % (widths[i], r[i]) for i in range(len(r))))


# --------------------------------------------------------------------------- the three parts

def part_perft(args, tools, sf, ratios, notes):
    positions = [("start position", START_FEN, 5 if args.quick else 6),
                 ("r3k2r/p1ppqpb1/...", KIWIPETE_FEN, 4 if args.quick else 5)]
    reps = 1 if args.quick else args.perft_reps
    sfe = None
    if sf:
        try:
            sfe = clientlib.RawUci([sf], preexec_fn=pinned(args.cpu).get("preexec_fn"))
            sfe.send("uci")
            sfe.send("setoption name Threads value 1")
            sfe.send("setoption name Hash value 16")
            sfe.sync(20)
        except ENGINE_ERRORS as e:
            notes.append("stockfish: could not start (%s); its perft rows are skipped" % e)
            sfe = None
    rows = []
    for name, fen, depth in positions:
        q_times, s_times, q_nodes, s_nodes, q_err = [], [], None, None, None
        base = None
        if tools:
            try:
                # Start-up cost, subtracted when perft does not report its own time.
                base = min(quorvin_perft(tools, 1, fen, 60, args.cpu)[0] for _ in range(3))
            except RuntimeError as e:
                q_err = str(e)
        for rep in range(reps):
            order = ["q", "s"] if rep % 2 == 0 else ["s", "q"]
            for who in order:
                if who == "q" and tools and not q_err:
                    log("perft %d %s: quorvin (%d/%d)" % (depth, name, rep + 1, reps))
                    try:
                        sec, q_nodes, own = quorvin_perft(tools, depth, fen, args.timeout,
                                                          args.cpu)
                        q_times.append(sec if own else max(sec - base, 1e-6))
                    except RuntimeError as e:
                        q_err = str(e)
                elif who == "s" and sfe:
                    log("perft %d %s: stockfish (%d/%d)" % (depth, name, rep + 1, reps))
                    try:
                        t, s_nodes = stockfish_perft(sfe, depth, fen, args.timeout)
                        s_times.append(t)
                    except ENGINE_ERRORS as e:
                        notes.append("stockfish perft %d %s: %s" % (depth, name, e))
        label = "perft %d, %s" % (depth, name)
        qt = min(q_times) if q_times else None
        st = min(s_times) if s_times else None
        if q_err:
            notes.append("quorvin %s skipped: %s" % (label, q_err))
        if qt is not None:
            rows.append(["quorvin   " + label, fmt_int(q_nodes), fmt_s(qt),
                         fmt_int(int(q_nodes / qt)), ""])
        if st is not None:
            match = "" if q_nodes is None else ("same count" if q_nodes == s_nodes else
                                                "COUNT DIFFERS")
            rows.append(["stockfish " + label, fmt_int(s_nodes), fmt_s(st),
                         fmt_int(int(s_nodes / st)), match])
        if qt is not None and st is not None:
            ratios.append(("perft %d %s: quorvin time / stockfish time" % (depth, name),
                           qt / st, TARGET_PERFT_RATIO, "max"))
    if sfe:
        sfe.quit()
    print_table("Perft (best of %d; quorvin: the time perft reports, stockfish: go perft to its"
                " total)" % reps, ["run", "nodes", "seconds", "nodes/s", "check"], rows)


def part_bench(args, tools, rivals, ratios, notes):
    if args.fens:
        fens = bench_fens_from_file(args.fens)
        src = args.fens
    else:
        fens = bench_fens_from_source()
        src = "the bench's source"
    rounds = 1 if args.quick else args.rounds
    movetime = args.movetime or 500
    players = (["quorvin"] if tools else []) + [r for r in BENCH_RIVALS if rivals.get(r)]
    results = {p: [] for p in players}
    failed = set()
    for rnd in range(rounds):
        order = players if rnd % 2 == 0 else list(reversed(players))
        for p in order:
            if p in failed:
                continue
            try:
                if p == "quorvin":
                    log("bench round %d/%d: quorvin" % (rnd + 1, rounds))
                    r = quorvin_bench(tools, args.bench_depth, args.hash, args.timeout, args.cpu)
                    if not fens and r["fens"]:
                        fens, src = r["fens"], "quorvin-tools bench's output"
                    if r["fens"] and not args.fens and r["fens"] != fens:
                        notes.append("bench's output lists other positions than its source")
                    results[p].append(r)
                else:
                    use = spread(fens, args.quick_positions) if args.quick else fens
                    if not use:
                        raise RuntimeError("no bench positions known (give --fens FILE)")
                    log("bench round %d/%d: %s on %d positions" % (rnd + 1, rounds, p, len(use)))
                    results[p].append(rival_bench(rivals[p], use, movetime, args.hash or
                                                  bench_default("kBenchHashMb", 16), args.cpu))
            except (RuntimeError,) + ENGINE_ERRORS as e:
                notes.append("%s bench skipped: %s" % (p, e))
                failed.add(p)
    rows = []
    med = {}
    n_rival = len(spread(fens, args.quick_positions)) if args.quick else len(fens)
    for p in players:
        rs = results[p]
        if not rs:
            continue
        med[p] = statistics.median(r["nps"] for r in rs)
        if p == "quorvin":
            how = "bench depth %s, %d pos" % (rs[-1].get("depth", "?"), len(rs[-1]["fens"]))
        else:
            how = "movetime %d, %d pos" % (movetime, n_rival)
        rows.append([p, how, fmt_int(rs[-1]["nodes"]), fmt_int(rs[-1]["ms"]), fmt_int(int(med[p])),
                     " ".join(fmt_int(r["nps"]) for r in rs)])
    mb = args.hash or bench_default("kBenchHashMb", 16)
    print_table("Search speed (positions from %s; one thread, Hash %d MB; %d round%s, median)"
                % (src, mb, rounds, "" if rounds == 1 else "s"),
                ["engine", "run", "nodes (last)", "ms (last)", "nodes/s", "each round"], rows)
    if "quorvin" in med:
        for r, target in (("ethereal", TARGET_NPS_ETHEREAL), ("toga2", None),
                          ("glaurung", TARGET_NPS_GLAURUNG)):
            if r in med and med[r]:
                ratios.append(("bench nodes/s: quorvin / %s" % r, med["quorvin"] / med[r],
                               target, "min"))


def measure_startup(path, runs, cpu):
    """Median start-up to uciok; VmRSS after isready with the default table and with Hash 256."""
    ups, rss_def, rss_256, default_mb = [], [], [], None
    for _ in range(runs):
        eng, up = open_engine(path, cpu)
        try:
            ups.append(up)
            hash_opt = eng.options.get("Hash")
            default_mb = hash_opt.default if hash_opt else None
            rss_def.append(vm_rss(eng))
            if hash_opt:
                eng.configure({"Hash": 256})
                eng.ping()
            rss_256.append(vm_rss(eng))
        finally:
            eng.quit()
    return statistics.median(ups), max(rss_def), max(rss_256), default_mb


def part_startup(args, engine, others, ratios, notes):
    runs = 2 if args.quick else args.startup_runs
    rows = []
    entries = [("quorvin", engine)] + [(n, p) for n, p in others if p]
    for name, path in entries:
        if not path:
            continue
        log("start-up: %s" % name)
        try:
            up, rd, r256, default_mb = measure_startup(path, runs, args.cpu)
        except ENGINE_ERRORS as e:
            notes.append("%s start-up skipped: %s" % (name, e))
            continue
        if name == "quorvin":
            # The default table is the one the uci reply announces (its Hash default).
            tdef, t256 = table_bytes(default_mb or 32), table_bytes(256)
            rows.append([name, "%.1f" % (up * 1000), "%.1f" % (rd / MB), "%.1f" % (r256 / MB),
                         "%.1f / %.1f" % (tdef / MB, t256 / MB)])
            ratios.append(("start-up to uciok, default table (ms)", up * 1000,
                           TARGET_STARTUP_MS, "max"))
            ratios.append(("VmRSS, default table (MB; limit = table + %g)" % TARGET_RSS_SLACK_MB,
                           rd / MB, tdef / MB + TARGET_RSS_SLACK_MB, "max"))
            ratios.append(("VmRSS, Hash 256 (MB; limit = table + %g)" % TARGET_RSS_SLACK_MB,
                           r256 / MB, t256 / MB + TARGET_RSS_SLACK_MB, "max"))
        else:
            rows.append([name, "%.1f" % (up * 1000), "%.1f" % (rd / MB), "%.1f" % (r256 / MB), ""])
    print_table("Start-up and memory (median of %d starts; VmRSS after isready)" % runs,
                ["engine", "uciok ms", "RSS default MB", "RSS Hash 256 MB", "quorvin table MB"],
                rows)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter,
                                 epilog="The engines run one at a time; keep the machine "
                                        "otherwise idle for stable numbers.")
    ap.add_argument("--build", default=os.path.join(REPO, "build"),
                    help="build directory holding quorvin and quorvin-tools (default: build/)")
    ap.add_argument("--engine", help="path of the quorvin binary (default: BUILD/quorvin)")
    ap.add_argument("--tools", help="path of quorvin-tools (default: BUILD/quorvin-tools)")
    ap.add_argument("--quick", action="store_true",
                    help="short run: perft 5 / 4, one bench round, the rivals on "
                         "--quick-positions positions spread over the list")
    ap.add_argument("--fens", help="file of bench positions, one FEN a line "
                                   "(default: the bench's own positions, read from search/bench.cpp)")
    ap.add_argument("--bench-depth", type=int, help="depth passed to quorvin-tools bench")
    ap.add_argument("--hash", type=int,
                    help="hash MB for the bench and the rivals (default: the bench's default)")
    ap.add_argument("--movetime", type=int,
                    help="rivals' ms per position (default 500; much shorter searches "
                         "report lower rates than the rivals reach)")
    ap.add_argument("--rounds", type=int, default=3, help="bench rounds (default 3)")
    ap.add_argument("--perft-reps", type=int, default=3, help="perft repetitions (default 3)")
    ap.add_argument("--startup-runs", type=int, default=5, help="start-up samples (default 5)")
    ap.add_argument("--quick-positions", type=int, default=8,
                    help="rival positions in --quick, spread over the list (default 8)")
    ap.add_argument("--cpu", type=int, help="pin every engine to this CPU")
    ap.add_argument("--timeout", type=int, default=900, help="seconds allowed per run")
    ap.add_argument("--skip", default="", help="comma list of parts to skip: perft,bench,startup")
    for key in DEBIAN_ENGINES:
        ap.add_argument("--" + key, help="path of %s (default: /usr/games/%s)"
                        % (DEBIAN_ENGINES[key], DEBIAN_ENGINES[key]))
    args = ap.parse_args()
    skip = set(s.strip() for s in args.skip.split(",") if s.strip())

    notes = []
    engine = find_executable(args.engine, [os.path.join(args.build, "quorvin")])
    tools = find_executable(args.tools, [os.path.join(args.build, "quorvin-tools")])
    if not engine:
        notes.append("quorvin not found (%s); start-up row skipped"
                     % (args.engine or os.path.join(args.build, "quorvin")))
    if not tools:
        notes.append("quorvin-tools not found (%s); quorvin perft and bench rows skipped"
                     % (args.tools or os.path.join(args.build, "quorvin-tools")))
    others = {}
    for key, pkg in DEBIAN_ENGINES.items():
        others[key] = find_executable(getattr(args, key), [pkg])
        if not others[key]:
            notes.append("%s not found (apt-get install %s); its rows are skipped" % (pkg, pkg))

    try:
        load = "%.2f %.2f %.2f" % os.getloadavg()
    except OSError:
        load = "?"
    cpu = "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    print("Quorvin speed comparison  %s" % time.strftime("%Y-%m-%d %H:%M:%S"))
    print("machine: %s, %d CPUs, load average %s%s" % (cpu, os.cpu_count() or 0, load,
          "" if args.cpu is None else ", pinned to CPU %d" % args.cpu))
    print("quorvin: %s, quorvin-tools: %s" % (engine or "missing", tools or "missing"))

    ratios = []
    if "perft" not in skip:
        part_perft(args, tools, others["stockfish"], ratios, notes)
    if "bench" not in skip:
        part_bench(args, tools, others, ratios, notes)
    if "startup" not in skip:
        part_startup(args, engine, [(k, others[k]) for k in DEBIAN_ENGINES], ratios, notes)

    if notes:
        print()
        print("Skipped or noted:")
        for n in notes:
            print("  - " + n)

    print()
    print("Ratios and targets")
    if not ratios:
        print("  (nothing to compare)")
    width = max([len(r[0]) for r in ratios] + [10])
    for what, value, target, sense in ratios:
        if target is None:
            verdict = ""
        else:
            ok = value <= target if sense == "max" else value >= target
            verdict = "%s %.1f  %s" % ("<=" if sense == "max" else ">=", target,
                                     "met" if ok else "NOT MET")
        print("  %-*s  %8.2f   %s" % (width, what, value, verdict))
    return 0


if __name__ == "__main__":
    sys.exit(main())
