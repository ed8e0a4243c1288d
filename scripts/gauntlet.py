#!/usr/bin/env python3
"""Gauntlet: one Quorvin build against the peer engines Debian packages, through fastchess.

Each opponent plays --games games (pairs of games from the repo's 8-ply openings, each opening
with both colours) at the time control given, 16 MB hash and one thread each. The script prints,
per opponent, the score, wins-losses-draws, the Elo difference with its 95% error bar, time
forfeits, and the average depth and time per move of both sides, read from the PGN comments
fastchess writes ("{+0.25/12 0.301s}").

Usage: scripts/gauntlet.py [--bin build/quorvin] [--tc 10+0.1] [--games 60]
                           [--concurrency N] [--opponents toga2,glaurung,ethereal]
                           [--limited-elo 1500,2000,2500]
Opponents not installed are skipped with a note (apt-get install toga2 glaurung ethereal-chess).
With --limited-elo the opponents are stockfish at each rating given (UCI_LimitStrength), and
Quorvin plays with its own strength limit at the same UCI_Elo: the calibration of that limit.
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHARED = os.environ.get("QUORVIN_SHARED", os.path.join(os.path.dirname(ROOT), "shared"))

OPPONENTS = {
    "toga2": ["toga2"],
    "glaurung": ["glaurung", "Threads=1"],  # it starts with seven threads
    "ethereal": ["ethereal-chess"],
    "stockfish2000": ["stockfish", "UCI_LimitStrength=true", "UCI_Elo=2000"],
}

COMMENT = re.compile(r"\{([+-]?(?:\d+\.\d+|M\d+|-M\d+))/(\d+) (\d+(?:\.\d+)?)s")


def find_engine(name):
    for d in ("/usr/games", "/usr/bin", "/usr/local/bin"):
        path = os.path.join(d, name)
        if os.access(path, os.X_OK):
            return path
    return shutil.which(name)


def parse_pgn(path):
    """Per game: result from Quorvin's view, termination, and per-side depth/time lists."""
    games = []
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for chunk in text.split("[Event ")[1:]:
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', chunk, re.M))
        moves = chunk[chunk.find("\n\n"):]
        white_is_us = tags.get("White") == "quorvin"
        result = tags.get("Result", "*")
        points = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}.get(result)
        if points is None:
            continue
        if not white_is_us:
            points = 1 - points
        side = {True: [], False: []}  # True: Quorvin's moves
        white_to_move = not ("FEN" in tags and tags["FEN"].split()[1] == "b")
        for m in COMMENT.finditer(moves):
            side[white_to_move == white_is_us].append((int(m.group(2)), float(m.group(3))))
            white_to_move = not white_to_move
        games.append((points, tags.get("Termination", ""), side))
    return games


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "quorvin"))
    ap.add_argument("--tc", default="10+0.1")
    ap.add_argument("--games", type=int, default=60)
    ap.add_argument("--concurrency", type=int, default=max(1, (os.cpu_count() or 2) - 1))
    ap.add_argument("--opponents", default="toga2,glaurung,ethereal")
    ap.add_argument("--pgn-dir", default=None, help="keep the games here")
    ap.add_argument("--limited-elo", default=None,
                    help="ratings at which both sides play with their strength limit")
    args = ap.parse_args()
    # Per opponent name: Quorvin's own options in those games.
    own_options = {}
    if args.limited_elo:
        names = []
        for elo in args.limited_elo.split(","):
            name = f"stockfish{int(elo)}"
            OPPONENTS[name] = ["stockfish", "UCI_LimitStrength=true", f"UCI_Elo={int(elo)}"]
            own_options[name] = ["UCI_LimitStrength=true", f"UCI_Elo={int(elo)}"]
            names.append(name)
        args.opponents = ",".join(names)

    fastchess = os.environ.get("FASTCHESS", os.path.join(SHARED, "bin", "fastchess"))
    if not os.access(fastchess, os.X_OK):
        sys.exit(f"fastchess not found at {fastchess} (set FASTCHESS)")
    book = os.path.join(ROOT, "tests", "data", "openings-8ply.epd")
    out_dir = args.pgn_dir or tempfile.mkdtemp(prefix="gauntlet-")
    os.makedirs(out_dir, exist_ok=True)
    print(f"gauntlet: {os.path.abspath(args.bin)}, tc {args.tc}, {args.games} games each, "
          f"concurrency {args.concurrency}, games in {out_dir}")
    rows = []
    for name in args.opponents.split(","):
        entry = OPPONENTS.get(name)
        if entry is None:
            sys.exit(f"unknown opponent {name} (known: {', '.join(OPPONENTS)})")
        path = find_engine(entry[0])
        if path is None:
            print(f"{name}: not installed, skipped")
            continue
        pgn = os.path.join(out_dir, f"{name}.pgn")
        if os.path.exists(pgn):
            os.remove(pgn)
        cmd = [fastchess, "-engine", f"cmd={os.path.abspath(args.bin)}", "name=quorvin"]
        cmd += [f"option.{o}" for o in own_options.get(name, [])]
        cmd += ["-engine", f"cmd={path}", f"name={name}"]
        cmd += [f"option.{o}" for o in entry[1:]]
        cmd += ["-each", "proto=uci", f"tc={args.tc}", "option.Hash=16",
                "-openings", f"file={book}", "format=epd", "order=random",
                "-games", "2", "-repeat", "-rounds", str((args.games + 1) // 2),
                "-concurrency", str(args.concurrency), "-recover", "-pgnout", f"file={pgn}"]
        # Every engine names its hash option Hash; one thread each (set above where the
        # default is more).
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        games = parse_pgn(pgn)
        n = len(games)
        wins = sum(1 for g in games if g[0] == 1.0)
        losses = sum(1 for g in games if g[0] == 0.0)
        draws = n - wins - losses
        score = (wins + draws / 2) / n if n else float("nan")
        # Elo and its 95% bar from the per-game variance of the score.
        if n and 0 < score < 1:
            var = sum((g[0] - score) ** 2 for g in games) / n
            err = 1.96 * math.sqrt(var / n)
            to_elo = lambda s: -400 * math.log10(1 / s - 1)
            lo, hi = max(score - err, 1e-6), min(score + err, 1 - 1e-6)
            elo_text = f"{to_elo(score):+.0f} +/- {(to_elo(hi) - to_elo(lo)) / 2:.0f}"
        else:
            elo_text = "n/a"
        forfeits_us = sum(1 for g in games if g[1] == "time forfeit" and g[0] == 0.0)
        forfeits_them = sum(1 for g in games if g[1] == "time forfeit" and g[0] == 1.0)

        def average(side, k):
            values = [mv[k] for g in games for mv in g[2][side]]
            return sum(values) / len(values) if values else float("nan")

        rows.append((name, n, wins, losses, draws, score, elo_text, forfeits_us, forfeits_them,
                     average(True, 0), average(True, 1), average(False, 0), average(False, 1)))
        r = rows[-1]
        print(f"{name}: {n} games, +{wins} -{losses} ={draws}, score {100 * score:.1f}%, "
              f"Elo {elo_text}, time forfeits quorvin {forfeits_us} / {name} {forfeits_them}, "
              f"depth/time per move quorvin {r[9]:.1f} / {r[10]:.3f} s, "
              f"{name} {r[11]:.1f} / {r[12]:.3f} s", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
