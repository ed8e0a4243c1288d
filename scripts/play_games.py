#!/usr/bin/env python3
"""Complete games through fastchess, the tournament manager engine developers use.

Three matches, each from the balanced 8-ply openings of tests/data/openings-8ply.epd:
Quorvin against Debian's stockfish at UCI_Elo 1500 with an increment, the same at a bare clock
without one, and Quorvin against itself; then Chess960 games against the same stockfish
(fastchess -variant fischerandom, UCI_Chess960 on both sides) from the 960 start positions of
tests/data/chess960-starts.epd, replayed by python-chess as Chess960 games. fastchess runs with -recover and writes a PGN, which
python-chess then replays: every move must be legal, every game must end by a rule that the
final position bears out (mate, stalemate, repetition, fifty moves, bare material) or by the
move-count adjudication.

Fails (exit status 1) on a time forfeit, an illegal move, a crash or stalled connection of
Quorvin's, a game the PGN does not bear out, or any fastchess warning that names Quorvin.
The PGN files and fastchess logs go to a scratch folder that is removed after a run without
fault (kept, and named, after one with a fault), or to the folder --keep names.

  scripts/play_games.py                          CI: 20 games at 2+0.02, 2 at 1+0, 10 self-play,
                                                 10 Chess960 at 2+0.02
  scripts/play_games.py --games 200 --tc 10+0.1 --self-play 100 --concurrency 4
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

import clientlib

OPENINGS = os.path.join(clientlib.ROOT, "tests", "data", "openings-8ply.epd")
CHESS960_STARTS = os.path.join(clientlib.ROOT, "tests", "data", "chess960-starts.epd")
ANSI = re.compile(r"\x1b\[[0-9;]*m")
# How the PGN comment of the last move names a game's end, and what python-chess must find.
RULE_ENDS = {
    "mates": "CHECKMATE", "stalemate": "STALEMATE", "3-fold repetition": "THREEFOLD_REPETITION",
    "fifty moves rule": "FIFTY_MOVES", "insufficient mating material": "INSUFFICIENT_MATERIAL",
}


def ends_here(chess, board):
    """The rule ends that hold in the position as it stands, each with the result it gives.
    fastchess stops a game on what the board shows now, so this asks the same: not
    python-chess's claim_draw, which also grants a fifty-move or threefold claim that a move
    still to be played would bring, and names the fifty-move rule first."""
    draw = "1/2-1/2"
    ends = set()
    if board.is_checkmate():
        ends.add(("CHECKMATE", "0-1" if board.turn == chess.WHITE else "1-0"))
    if board.is_stalemate():
        ends.add(("STALEMATE", draw))
    if board.is_insufficient_material():
        ends.add(("INSUFFICIENT_MATERIAL", draw))
    if board.is_fifty_moves():
        ends.add(("FIFTY_MOVES", draw))
    if board.is_repetition(3):
        ends.add(("THREEFOLD_REPETITION", draw))
    return ends


def fastchess(args, engines, rounds, tc, tag, out_dir, seed, openings, chess960):
    """Runs one match; answers (exit status, output lines, PGN path)."""
    pgn = os.path.join(out_dir, tag + ".pgn")
    cmd = [args.fastchess]
    for e in engines:
        cmd += ["-engine"] + e
    if chess960:
        cmd += ["-variant", "fischerandom"]
    cmd += ["-each", "proto=uci", "tc=" + tc, "option.Hash=16",
            "-openings", "file=" + openings, "format=epd", "order=random", "-srand", str(seed),
            "-rounds", str(rounds), "-repeat", "-concurrency", str(args.concurrency),
            "-maxmoves", "200", "-recover", "-ratinginterval", "0",
            "-pgnout", "file=" + pgn, "notation=san"]
    log = os.path.join(out_dir, tag + ".log")
    with open(log, "w") as f:
        rc = subprocess.call(cmd, stdout=f, stderr=subprocess.STDOUT, cwd=out_dir)
    with open(log, errors="replace") as f:
        lines = [ANSI.sub("", l.rstrip("\n")) for l in f]
    return rc, lines, pgn


def check_pgn(chess, path, want_games):
    """Replays every game; answers (faults, terminations seen, plies). A game lost by a time
    forfeit, an illegal move, a crash or a stall is a fault when the loser is Quorvin."""
    faults, seen, plies = [], {}, 0
    games = 0
    with open(path) as f:
        while True:
            game = chess.pgn.read_game(f)
            if game is None:
                break
            games += 1
            h = game.headers
            label = "game %d (%s vs %s, %s)" % (games, h.get("White"), h.get("Black"), h.get("FEN", "start"))
            if game.errors:
                faults.append("%s: PGN errors %s" % (label, game.errors))
            board = game.board()
            last = ""
            for node in game.mainline():
                if node.move not in board.legal_moves:
                    faults.append("%s: illegal move %s at ply %d" % (label, node.move, board.ply() + 1))
                    break
                board.push(node.move)
                last = node.comment
            plies += len(board.move_stack)
            term = h.get("Termination", "?")
            reason = last.rsplit(",", 1)[-1].strip()
            seen[term + ": " + reason] = seen.get(term + ": " + reason, 0) + 1
            if term == "adjudication" and reason == "Draw by adjudication":
                continue  # -maxmoves
            if term != "normal":
                loser = h.get("White") if reason.startswith("White") else h.get("Black")
                if loser.startswith("Quorvin") or not reason.startswith(("White", "Black")):
                    faults.append("%s: ended by %s (%s)" % (label, term, reason))
                continue
            ends = ends_here(chess, board)
            rule = next((v for k, v in RULE_ENDS.items() if k in reason), None)
            if rule is None or (rule, h.get("Result")) not in ends:
                faults.append("%s: %s %r, but the final position gives %s" % (
                    label, h.get("Result"), reason, sorted(ends) or "no end"))
    if games != want_games:
        faults.append("%s holds %d games, %d were played" % (path, games, want_games))
    return faults, seen, plies


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--engine", default=clientlib.quorvin_bin(), help="quorvin binary")
    ap.add_argument("--runner", default=os.environ.get("QUORVIN_RUNNER", ""),
                    help="run quorvin through this program (for example qemu-arm)")
    ap.add_argument("--games", type=int, default=20, help="games against stockfish (even)")
    ap.add_argument("--tc", default="2+0.02", help="time control, seconds+increment")
    ap.add_argument("--bare", type=int, default=2, help="games against stockfish at 1+0 (even)")
    ap.add_argument("--self-play", type=int, default=10, help="self-play games (even)")
    ap.add_argument("--elo", type=int, default=1500, help="stockfish's UCI_Elo")
    ap.add_argument("--concurrency", type=int, default=max(1, min(4, len(os.sched_getaffinity(0)) - 1)),
                    help="games at once (default: cores - 1, at most 4)")
    ap.add_argument("--seed", type=int, default=15, help="seed of the opening order")
    ap.add_argument("--chess960", type=int, default=10,
                    help="Chess960 games against stockfish (fastchess -variant fischerandom, even)")
    ap.add_argument("--openings", default=OPENINGS)
    ap.add_argument("--chess960-openings", default=CHESS960_STARTS)
    ap.add_argument("--fastchess", default=clientlib.find_fastchess())
    ap.add_argument("--stockfish", default=clientlib.find_stockfish())
    ap.add_argument("--keep", help="folder to keep the PGN files and fastchess logs in")
    args = ap.parse_args()
    chess = clientlib.require_chess()
    for what, path in (("fastchess", args.fastchess), ("stockfish", args.stockfish), ("quorvin", args.engine)):
        if not path or not os.access(path, os.X_OK):
            sys.exit("%s not found (%s)" % (what, path))

    def quorvin(name):
        if args.runner:
            return ["cmd=" + args.runner, "args=" + shlex.quote(os.path.abspath(args.engine)), "name=" + name]
        return ["cmd=" + os.path.abspath(args.engine), "name=" + name]

    stockfish = ["cmd=" + args.stockfish, "name=Stockfish", "option.Threads=1",
                 "option.UCI_LimitStrength=true", "option.UCI_Elo=%d" % args.elo]
    matches = [("vs-stockfish", [quorvin("Quorvin"), stockfish], args.games, args.tc, False),
               ("vs-stockfish-bare", [quorvin("Quorvin"), stockfish], args.bare, "1+0", False),
               ("self-play", [quorvin("Quorvin-A"), quorvin("Quorvin-B")], args.self_play, args.tc,
                False),
               ("chess960", [quorvin("Quorvin"), stockfish], args.chess960, args.tc, True)]
    out_dir = args.keep or tempfile.mkdtemp(prefix="quorvin-games.")
    os.makedirs(out_dir, exist_ok=True)
    total = None
    try:
        total = play(args, chess, matches, out_dir)
    finally:
        # The scratch folder goes unless it was asked for or holds the record of a fault.
        if not args.keep and not total:
            shutil.rmtree(out_dir, ignore_errors=True)
    if total:
        print("games: %d faults; PGN and logs kept in %s" % (total, out_dir))
    else:
        print("games: no fault" + ("; PGN and logs in %s" % out_dir if args.keep else ""))
    return 1 if total else 0


def play(args, chess, matches, out_dir):
    """Plays the matches into out_dir; answers the number of faults."""
    total = 0
    for i, (tag, engines, games, tc, chess960) in enumerate(matches):
        rounds = (games + 1) // 2
        if rounds == 0:
            continue
        t0 = time.monotonic()
        openings = args.chess960_openings if chess960 else args.openings
        rc, lines, pgn = fastchess(args, engines, rounds, tc, tag, out_dir, args.seed + i, openings,
                                   chess960)
        faults = [] if rc == 0 else ["fastchess exit status %d" % rc]
        warnings = [l for l in lines if l.startswith("Warning") and "Quorvin" in l]
        faults += ["%d fastchess warnings name Quorvin, the first: %s" % (len(warnings), warnings[0])] if warnings else []
        if not any(l.startswith("Finished match") for l in lines):
            faults.append("fastchess did not finish the match; last lines: %s" % lines[-5:])
        if os.path.exists(pgn):
            pgn_faults, seen, plies = check_pgn(chess, pgn, 2 * rounds)
        else:
            pgn_faults, seen, plies = ["no PGN written"], {}, 0
        faults += pgn_faults
        score = next((l for l in lines if l.startswith("Games:")), "no score line")
        print("%-18s %d games at %s in %.0f s, %d plies: %s" % (tag, 2 * rounds, tc, time.monotonic() - t0,
                                                                  plies, score), flush=True)
        print("    ends: " + ", ".join("%s x%d" % kv for kv in sorted(seen.items())))
        for f in faults:
            print("    FAULT: " + f, flush=True)
        total += len(faults)
    return total


if __name__ == "__main__":
    sys.exit(main())
