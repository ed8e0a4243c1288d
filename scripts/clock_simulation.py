#!/usr/bin/env python3
"""The clock of a long game, kept as a controller keeps it, through the binary.

The engine plays both sides from one of the repo's 8-ply openings (one process, plain UCI
pipes). Before each move it gets `go wtime W btime B winc I binc I` with the clocks a controller
would hand it: each reply's wall time, from sending go to reading bestmove, is taken off the
mover's clock, then the increment is added. A game that ends goes on from the next opening with
the clocks as they are, until both sides have made MOVES moves. Checked: no clock ever runs out,
and after move --settled (40) no clock falls below 2 increments + Move Overhead right after a
reply (before its increment). Prints the lowest clocks seen; exit status 1 when a check fails.

Needs python-chess (../shared/python or PYTHONPATH) for the moves and the end of a game.
Usage: scripts/clock_simulation.py [--bin PATH] [--tc 1+0.01] [--moves 200] [--overhead 50]
"""
import argparse
import os
import random
import sys
import time

import clientlib

chess = clientlib.require_chess()


def parse_tc(text):
    base, _, inc = text.partition("+")
    return round(float(base) * 1000), round(float(inc or 0) * 1000)


def openings(seed):
    with open(os.path.join(clientlib.ROOT, "tests", "data", "openings-8ply.epd")) as f:
        epd = [line.strip() for line in f if line.strip()]
    random.Random(seed).shuffle(epd)
    return epd


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", default=clientlib.quorvin_bin())
    ap.add_argument("--tc", default="1+0.01", help="seconds+increment, as fastchess takes it")
    ap.add_argument("--moves", type=int, default=200, help="moves of each side")
    ap.add_argument("--overhead", type=int, default=50, help="the Move Overhead option, ms")
    ap.add_argument("--settled", type=int, default=40, help="the floor holds after this move")
    ap.add_argument("--hash", type=int, default=16)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()

    base, inc = parse_tc(args.tc)
    floor = 2 * inc + args.overhead
    engine = clientlib.RawUci([args.bin])
    engine.send("uci")
    engine.until(lambda l: l == "uciok", 10, "uciok")
    engine.send("setoption name Hash value %d" % args.hash)
    engine.send("setoption name Move Overhead value %d" % args.overhead)
    engine.sync()

    clock = {chess.WHITE: float(base), chess.BLACK: float(base)}
    made = {chess.WHITE: 0, chess.BLACK: 0}
    lowest_after = lowest_settled = lowest_given = float(base)
    low_at = ""
    games = 0
    failures = []
    lost = False
    starts = openings(args.seed)
    board = None
    try:
        while min(made.values()) < args.moves and not lost:
            if board is None or board.is_game_over(claim_draw=True):
                board = chess.Board(starts[games % len(starts)])
                games += 1
                engine.send("ucinewgame")
                engine.sync()
            side = board.turn
            made[side] += 1
            given = int(clock[side])
            moves = " ".join(m.uci() for m in board.move_stack)
            engine.send("position fen %s%s" % (board.root().fen(), " moves " + moves if moves else ""))
            t0 = time.perf_counter()
            engine.send("go wtime %d btime %d winc %d binc %d"
                        % (int(clock[chess.WHITE]), int(clock[chess.BLACK]), inc, inc))
            lines = engine.until(lambda l: l.startswith("bestmove"), given / 1000 + 10, "bestmove")
            elapsed = (engine.last_time - t0) * 1000
            move = chess.Move.from_uci(lines[-1].split()[1])
            if move not in board.legal_moves:
                failures.append("illegal %s at %s" % (move, board.fen()))
                lost = True
                break
            clock[side] -= elapsed
            where = "%s move %d (game %d, %s)" % ("white" if side else "black", made[side], games,
                                                  board.fen())
            if clock[side] < lowest_after:
                lowest_after, low_at = clock[side], where
            if made[side] > args.settled:
                lowest_settled = min(lowest_settled, clock[side])
                lowest_given = min(lowest_given, given)
                if clock[side] < floor:
                    failures.append("%.1f ms left after %.1f ms at %s, below %d ms"
                                    % (clock[side], elapsed, where, floor))
            if clock[side] <= 0:
                failures.append("lost on time at " + where)
                lost = True
            clock[side] += inc
            board.push(move)
    finally:
        engine.quit()

    print("clock simulation of %s at %s, Move Overhead %d ms: %d moves each side over %d games"
          % (args.bin, args.tc, args.overhead, min(made.values()), games))
    print("lowest clock after a reply: %.1f ms (%s)" % (lowest_after, low_at))
    print("after move %d: lowest after a reply %.1f ms, lowest handed to the engine %d ms; "
          "floor %d ms" % (args.settled, lowest_settled, lowest_given, floor))
    for f in failures[:10]:
        print("FAIL: " + f)
    if len(failures) > 10:
        print("FAIL: %d more" % (len(failures) - 10))
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except clientlib.Failure as e:
        sys.exit("FAIL: %s" % e)
