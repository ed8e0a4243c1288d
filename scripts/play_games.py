#!/usr/bin/env python3
"""Plays complete games through the UCI protocol, the way a GUI drives an engine.

Quorvin plays Debian's stockfish (weakened with "Skill Level") and itself, at fast time
controls with increments and at a bare clock without one. A separate stockfish process is
the referee: every move is checked against its legal-move list ("go perft 1"), and it tells
when a game is over (mate, stalemate, repetition, fifty moves, bare kings).

Per game it reports the result, and any fault of quorvin: an illegal move, a loss on time
measured in wall-clock time, a crash, a hang, or a go that did not produce exactly one
bestmove line. The exit status is 1 when any fault occurred.

  scripts/play_games.py            full run: 20 games against stockfish, 20 self-play
  scripts/play_games.py --short    a few games, for CI
"""

import argparse
import os
import queue
import shutil
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Short opening lines, so that self-play games differ from one another.
OPENINGS = [
    [],
    ["e2e4", "e7e5"],
    ["d2d4", "d7d5"],
    ["e2e4", "c7c5"],
    ["d2d4", "g8f6", "c2c4", "e7e6"],
    ["c2c4", "e7e5"],
    ["g1f3", "d7d5"],
    ["e2e4", "e7e6", "d2d4", "d7d5"],
    ["e2e4", "c7c6", "d2d4", "d7d5"],
    ["d2d4", "d7d5", "c2c4", "c7c6"],
]

MAX_PLIES = 400   # a game this long is adjudicated a draw
HANG_GRACE = 5.0  # seconds past the mover's whole clock before a missing reply is a hang


def find_stockfish():
    return shutil.which("stockfish") or ("/usr/games/stockfish" if os.path.exists("/usr/games/stockfish") else None)


class Engine:
    """A UCI engine as a child process; lines are read by a thread into a queue."""

    def __init__(self, cmd, name):
        self.name = name
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, universal_newlines=True, bufsize=1)
        self.lines = queue.Queue()
        self.stderr = []
        threading.Thread(target=self._pump, args=(self.proc.stdout, self.lines), daemon=True).start()
        threading.Thread(target=self._pump_err, daemon=True).start()

    def _pump(self, stream, q):
        for line in stream:
            q.put(line.rstrip("\r\n"))
        q.put(None)  # end of output

    def _pump_err(self):
        for line in self.proc.stderr:
            self.stderr.append(line.rstrip("\n"))

    def send(self, text):
        try:
            self.proc.stdin.write(text + "\n")
            self.proc.stdin.flush()
            return True
        except (BrokenPipeError, OSError):
            return False

    def read(self, timeout):
        """Next line, None at end of output, or raises queue.Empty at the deadline."""
        return self.lines.get(timeout=max(0.0, timeout))

    def wait_for(self, prefix, timeout):
        """Lines read up to and including the first one starting with prefix; None if the
        engine ended or the deadline passed first (then the lines read are lost)."""
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            try:
                line = self.read(deadline - time.monotonic())
            except queue.Empty:
                return None
            if line is None:
                return None
            seen.append(line)
            if line.startswith(prefix):
                return seen

    def alive(self):
        return self.proc.poll() is None

    def close(self):
        self.send("quit")
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def start_uci(cmd, name, options):
    e = Engine(cmd, name)
    e.send("uci")
    if e.wait_for("uciok", 20) is None:
        raise RuntimeError(f"{name}: no uciok")
    for k, v in options.items():
        e.send(f"setoption name {k} value {v}")
    e.send("isready")
    if e.wait_for("readyok", 20) is None:
        raise RuntimeError(f"{name}: no readyok")
    return e


class Referee:
    """Stockfish as the judge of legality and of the game's end."""

    def __init__(self, stockfish):
        self.e = start_uci([stockfish], "referee", {"Threads": 1, "Hash": 1})

    def examine(self, moves):
        """Legal moves, FEN and whether the side to move is in check, after moves."""
        self.e.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
        self.e.send("go perft 1")
        seen = self.e.wait_for("Nodes searched", 20)
        if seen is None:
            raise RuntimeError("referee does not answer")
        legal = set()
        for line in seen:
            if ":" in line and not line.startswith("Nodes"):
                legal.add(line.split(":")[0].strip())
        self.e.send("d")
        seen = self.e.wait_for("Checkers", 20)
        if seen is None:
            raise RuntimeError("referee does not answer")
        fen = next(l[5:] for l in seen if l.startswith("Fen: "))
        in_check = seen[-1].split(":", 1)[1].strip() != ""
        return legal, fen, in_check

    def close(self):
        self.e.close()


def bare_kings(fen):
    pieces = [c for c in fen.split()[0] if c.isalpha() and c not in "kK"]
    return len(pieces) == 0 or (len(pieces) == 1 and pieces[0] in "nNbB")


class Player:
    """One side of a game: an engine, whether it is quorvin, its clock."""

    def __init__(self, engine, is_quorvin, base_ms, inc_ms):
        self.engine = engine
        self.is_quorvin = is_quorvin
        self.clock = float(base_ms)
        self.inc = inc_ms
        self.gos = 0
        self.bestmove_counts = {}


def play_one(stockfish, quorvin_cmd, white, black, base_ms, inc_ms, opening, label):
    """Plays one game. A side is ("quorvin",) or ("stockfish", skill)."""
    faults = []
    report = {"label": label, "moves": [], "faults": faults}
    referee = Referee(stockfish)
    players = []
    try:
        for side in (white, black):
            if side[0] == "quorvin":
                e = start_uci(quorvin_cmd, "quorvin", {"Hash": 16})
            else:
                e = start_uci([stockfish], "stockfish",
                              {"Threads": 1, "Hash": 16, "Skill Level": side[1]})
            players.append(Player(e, side[0] == "quorvin", base_ms, inc_ms))
        for p in players:
            p.engine.send("ucinewgame")
            p.engine.send("isready")
            if p.engine.wait_for("readyok", 20) is None:
                raise RuntimeError("no readyok after ucinewgame")

        moves = []
        seen_positions = {}
        result, reason = None, None
        while result is None:
            legal, fen, in_check = referee.examine(moves)
            key = " ".join(fen.split()[:4])
            seen_positions[key] = seen_positions.get(key, 0) + 1
            side = len(moves) % 2
            if not legal:
                result, reason = ("0-1" if side == 0 else "1-0", "mate") if in_check else ("1/2-1/2", "stalemate")
                break
            if seen_positions[key] >= 3:
                result, reason = "1/2-1/2", "repetition"
                break
            if int(fen.split()[4]) >= 100:
                result, reason = "1/2-1/2", "fifty moves"
                break
            if bare_kings(fen):
                result, reason = "1/2-1/2", "insufficient material"
                break
            if len(moves) >= MAX_PLIES:
                result, reason = "1/2-1/2", "adjudicated (length)"
                break

            if len(moves) < len(opening):
                mv = opening[len(moves)]
                if mv not in legal:
                    raise RuntimeError(f"opening move {mv} is illegal")
                moves.append(mv)
                continue

            mover, other = players[side], players[1 - side]
            e = mover.engine
            e.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
            w, b = (mover, other) if side == 0 else (other, mover)
            go = (f"go wtime {max(0, int(w.clock))} btime {max(0, int(b.clock))} "
                  f"winc {inc_ms} binc {inc_ms}")
            t0 = time.monotonic()
            e.send(go)
            mover.gos += 1
            lines = e.wait_for("bestmove", mover.clock / 1000.0 + HANG_GRACE)
            elapsed_ms = (time.monotonic() - t0) * 1000.0
            who = f"{e.name} ({'white' if side == 0 else 'black'})"
            if lines is None:
                kind = "crash" if not e.alive() else "hang"
                if mover.is_quorvin:
                    faults.append(f"{kind} at ply {len(moves) + 1}")
                result, reason = ("0-1" if side == 0 else "1-0"), f"{who} {kind}"
                break
            best = lines[-1].split()
            # Exactly one bestmove per go: any further one shows up before the next readyok.
            e.send("isready")
            more = e.wait_for("readyok", 20)
            count = 1 + (sum(1 for l in more if l.startswith("bestmove")) if more else 0)
            mover.bestmove_counts[count] = mover.bestmove_counts.get(count, 0) + 1
            if more is None and mover.is_quorvin:
                faults.append(f"no readyok after bestmove at ply {len(moves) + 1}")
            if count != 1 and mover.is_quorvin:
                faults.append(f"{count} bestmove lines for one go at ply {len(moves) + 1}")
            mover.clock -= elapsed_ms
            if mover.clock < 0:
                if mover.is_quorvin:
                    faults.append(f"loss on time at ply {len(moves) + 1} ({-mover.clock:.0f} ms over)")
                result, reason = ("0-1" if side == 0 else "1-0"), f"{who} lost on time"
                break
            mover.clock += inc_ms
            mv = best[1] if len(best) > 1 else ""
            if mv not in legal:
                if mover.is_quorvin:
                    faults.append(f"illegal move {mv!r} at ply {len(moves) + 1}")
                result, reason = ("0-1" if side == 0 else "1-0"), f"{who} played illegal {mv!r}"
                break
            moves.append(mv)

        for p in players:
            if p.is_quorvin and not p.engine.alive():
                faults.append("process ended during the game")
            if p.is_quorvin and any("Sanitizer" in l for l in p.engine.stderr):
                faults.append("sanitizer report: " + "; ".join(p.engine.stderr[:3]))
        report.update(result=result, reason=reason, moves=moves,
                      bestmoves={i: p.bestmove_counts for i, p in enumerate(players) if p.is_quorvin},
                      gos=sum(p.gos for p in players if p.is_quorvin))
    except Exception as ex:  # a broken harness or referee is a failed game too
        faults.append(f"harness: {ex}")
        report.update(result="*", reason="aborted", gos=0, bestmoves={})
    finally:
        for p in players:
            p.engine.close()
        referee.close()
    return report


def schedule(args):
    """The list of games: (white, black, base ms, inc ms, opening, label)."""
    games = []
    quorvin, sf = ("quorvin",), ("stockfish", args.skill)
    tc = (args.base, args.inc)
    for i in range(args.vs_stockfish):
        opening = OPENINGS[(i // 2) % len(OPENINGS)]
        base, inc = (1000, 0) if i < args.bare else tc
        white, black = (quorvin, sf) if i % 2 == 0 else (sf, quorvin)
        games.append((white, black, base, inc, opening, f"vs-stockfish {i + 1} {base}+{inc}"))
    for i in range(args.self_play):
        opening = OPENINGS[i % len(OPENINGS)]
        games.append((quorvin, quorvin, tc[0], tc[1], opening, f"self-play {i + 1} {tc[0]}+{tc[1]}"))
    return games


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--engine", default=os.path.join(ROOT, "build", "quorvin"), help="quorvin binary")
    ap.add_argument("--runner", default=os.environ.get("QUORVIN_RUNNER", ""),
                    help="run quorvin through this program (for example qemu-arm)")
    ap.add_argument("--short", action="store_true", help="a few games only (CI)")
    ap.add_argument("--vs-stockfish", type=int, default=20, help="games against stockfish")
    ap.add_argument("--self-play", type=int, default=20, help="self-play games")
    ap.add_argument("--bare", type=int, default=2, help="games against stockfish at 1 s without increment")
    ap.add_argument("--base", type=int, default=2000, help="clock in ms")
    ap.add_argument("--inc", type=int, default=50, help="increment in ms")
    ap.add_argument("--skill", type=int, default=0, help="stockfish Skill Level")
    ap.add_argument("--jobs", type=int, default=1,
                    help="games played at the same time; the engine's clock is CPU time, so on a "
                         "busy machine parallel games can lose on wall-clock time")
    args = ap.parse_args()
    if args.short:
        args.vs_stockfish, args.self_play, args.bare = 3, 1, 1

    stockfish = find_stockfish()
    if not stockfish:
        print("stockfish not found (Debian package stockfish)", file=sys.stderr)
        return 2
    if not os.access(args.engine, os.X_OK):
        print(f"engine not found: {args.engine}", file=sys.stderr)
        return 2
    quorvin_cmd = ([args.runner] if args.runner else []) + [args.engine]

    games = schedule(args)
    started = time.monotonic()
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(play_one, stockfish, quorvin_cmd, *g) for g in games]
        reports = []
        for f in futures:
            r = f.result()
            reports.append(r)
            status = "ok" if not r["faults"] else "FAULT"
            print(f"{r['label']:<28} {r['result']:<8} {r['reason']:<32} plies {len(r['moves']):>3} "
                  f"quorvin gos {r['gos']:>3} bestmove lines per go {r['bestmoves']}  {status}", flush=True)
            for fault in r["faults"]:
                print(f"    fault: {fault}", flush=True)
            if r["faults"]:
                print("    moves: " + " ".join(r["moves"]), flush=True)

    total_faults = sum(len(r["faults"]) for r in reports)
    score = {"1-0": 0, "0-1": 0, "1/2-1/2": 0, "*": 0}
    for r in reports:
        score[r["result"]] = score.get(r["result"], 0) + 1
    print(f"{len(reports)} games in {time.monotonic() - started:.0f} s; white wins {score['1-0']}, "
          f"black wins {score['0-1']}, draws {score['1/2-1/2']}, aborted {score['*']}; "
          f"quorvin faults: {total_faults}")
    return 1 if total_faults else 0


if __name__ == "__main__":
    sys.exit(main())
