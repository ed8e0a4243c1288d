#!/usr/bin/env python3
"""Chess960 move paths against two independent oracles: Debian's stockfish (`UCI_Chess960`,
`go perft`, compared root move by root move with `quorvin-tools divide --chess960`) and
python-chess (`chess.Board(fen, chess960=True)`, compared by total). Three sets of positions:

  starts   the 960 start positions of tests/data/chess960-starts.epd (X-FEN and Shredder-FEN
           alternately)
  awkward  hand-made positions: king on the b- or g-file, king beside its rook, a rook or a king
           that does not move, king and rook that swap places, a castling blocked by the other
           rook, a rook that shields its king's walk, rights on one side only, file letters in
           X-FEN
  random   positions from random Chess960 games (python-chess plays them, castling whenever it
           can in a third of the moves; seeded)

Every position is also counted at depth 1 without --chess960, where a king that moves two files
castles as e1g1 and any other castling as the king taking its rook. A sample goes through the
engine's own `go perft` with `setoption name UCI_Chess960 value true`.

usage: chess960_perft.py [--quick] [--start-depth N] [--random N] [--random-depth N]
                         [--python-depth N] [--python-every K] [--jobs N] [--seed N]
--quick is the CI run (about a minute): every start to depth 3 with stockfish, the awkward set
and 60 random positions to depth 4, python-chess on every 8th position at depth 3. The full run
(the default) takes every start and 240 random positions to depth 4 with both oracles.
"""
import argparse
import multiprocessing
import os
import random
import sys

import clientlib

EPD = os.path.join(clientlib.ROOT, "tests", "data", "chess960-starts.epd")

# Each checked against stockfish and python-chess by this script.
AWKWARD = [
    # King on the g-file beside its h-rook (the king stays, the rook goes to f1); queen side
    # with the b-rook (the rook to d1, the king to c1 over four squares).
    "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1",
    # King on the b-file beside its a-rook: the queen-side king moves one file, the rook three.
    "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w AHah - 0 1",
    "rk5r/8/8/8/8/8/8/RK5R b AHah - 0 1",
    # King and rook swap places: f1/g1 on the king side, d1/c1 on the queen side.
    "4k3/8/8/8/8/8/8/5KR1 w G - 0 1",
    "3k4/8/8/8/8/8/8/2RK4 w C - 0 1",
    "2rk1r2/8/8/8/8/8/8/2RK1R2 b cf - 0 1",
    # Rooks that do not move: f1 on the king side, d1 on the queen side.
    "4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1",
    "3rkr2/8/8/8/8/8/8/3RKR2 b DFdf - 0 1",
    # A rook that shields its king: after b1-d1 the queen on a1 would check the king on c1.
    "7k/8/8/8/8/8/8/qRK5 w B - 0 1",
    "Q1rk4/8/8/8/8/8/8/7K b c - 0 1",
    # The king's landing square held by the other rook: only the other castling is possible.
    "7k/8/8/8/8/8/8/RKR5 w AC - 0 1",
    "5rkr/8/8/8/8/8/8/4K3 b fh - 0 1",
    # X-FEN file letters for an inner rook, and the outermost rook by K/Q.
    "4k3/8/8/8/8/8/8/R3KR1R w FQ - 0 1",
    "r3kr1r/8/8/8/8/8/8/4K3 b kq - 0 1",
    # Rights on one side only, with the king passing attacked and unattacked squares.
    "2k5/8/8/8/8/8/8/1R2K1R1 w G - 0 1",
    "2r4k/8/8/8/8/8/8/1R2K1R1 w GB - 0 1",
    "6k1/8/8/8/8/8/8/R2K1R2 w AF - 0 1",
    "r5kr/8/8/8/8/8/8/3K1b2 w ha - 0 1",
    # The g-file king on its own square castles without moving past an attacked f1.
    "k4r2/8/8/8/8/8/8/6KR w H - 0 1",
    # Castling out of check is not allowed; castling with an en-passant capture beside it.
    "4k3/8/8/8/8/8/4r3/1R2K2R w HB - 0 1",
    "1rk3r1/8/8/8/3pP3/8/8/1RK3R1 b GBgb e3 0 1",
    # Standard chess squares in Chess960 mode: castling written as the king taking its rook.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1",
]


def python_perft(job):
    """Legal move paths with python-chess (the last ply counted in bulk)."""
    fen, depth = job
    chess = clientlib.require_chess()
    board = chess.Board(fen, chess960=True)

    def count(d):
        if d == 1:
            return board.legal_moves.count()
        n = 0
        for m in list(board.legal_moves):
            board.push(m)
            n += count(d - 1)
            board.pop()
        return n

    return count(depth)


def standard_text(chess, fen, uci):
    """The move text without UCI_Chess960: a king moving two files castles as e1g1."""
    board = chess.Board(fen, chess960=True)
    move = chess.Move.from_uci(uci)
    if board.is_castling(move):
        king_to = chess.square(6 if board.is_kingside_castling(move) else 2,
                               chess.square_rank(move.from_square))
        if abs(chess.square_file(king_to) - chess.square_file(move.from_square)) == 2:
            return chess.Move(move.from_square, king_to).uci()
    return uci


def random_positions(chess, starts, count, rng):
    positions = []
    while len(positions) < count:
        board = chess.Board(rng.choice(starts), chess960=True)
        for _ in range(rng.randint(1, 50)):
            legal = sorted(board.legal_moves, key=lambda m: m.uci())
            if not legal:
                break
            castlings = [m for m in legal if board.is_castling(m)]
            board.push(rng.choice(castlings if castlings and rng.random() < 0.33 else legal))
        if board.is_game_over():
            continue
        # Half of them in Shredder-FEN; the en-passant square after every double step.
        if len(positions) % 2:
            positions.append(board.shredder_fen(en_passant="fen"))
        else:
            positions.append(board.fen(en_passant="fen"))
    return positions


def engine_perft(engine, fen, depth):
    """The engine's own go perft in Chess960 mode: {move: count}."""
    counts, _ = clientlib.perft_divide(engine, fen, depth)
    return counts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tools", default="build/quorvin-tools")
    ap.add_argument("--bin", default=clientlib.quorvin_bin())
    ap.add_argument("--stockfish", default=clientlib.find_stockfish())
    ap.add_argument("--quick", action="store_true", help="the CI part")
    ap.add_argument("--start-depth", type=int)
    ap.add_argument("--random", type=int, help="positions from random games")
    ap.add_argument("--random-depth", type=int)
    ap.add_argument("--python-depth", type=int, help="depth of the python-chess counts")
    ap.add_argument("--python-every", type=int, help="python-chess on every K-th position")
    ap.add_argument("--jobs", type=int, default=2, help="python-chess processes")
    ap.add_argument("--seed", type=int, default=960)
    args = ap.parse_args()
    quick = args.quick
    start_depth = args.start_depth or (3 if quick else 4)
    random_count = args.random if args.random is not None else (60 if quick else 240)
    random_depth = args.random_depth or 4
    python_depth = args.python_depth or (3 if quick else 4)
    python_every = args.python_every or (8 if quick else 1)
    chess = clientlib.require_chess()
    if not args.stockfish:
        sys.exit("stockfish not found (apt-get install stockfish); it is the perft oracle")

    with open(EPD) as f:
        starts = [line.strip() for line in f if line.strip()]
    if len(starts) != 960:
        sys.exit("%s holds %d positions, not 960" % (EPD, len(starts)))
    rng = random.Random(args.seed)
    jobs = []  # (set name, fen, depth)
    for i, fen in enumerate(starts):
        # The file holds X-FEN; every other start goes in as Shredder-FEN.
        if i % 2:
            fen = chess.Board(fen + " 0 1", chess960=True).shredder_fen()
        jobs.append(("start %d" % i, fen, start_depth))
    for i, fen in enumerate(AWKWARD):
        if not chess.Board(fen, chess960=True).is_valid():
            sys.exit("not a valid position: " + fen)
        jobs.append(("awkward %d" % i, fen, random_depth))
    for i, fen in enumerate(random_positions(chess, starts, random_count, rng)):
        jobs.append(("random %d" % i, fen, random_depth))

    sf = clientlib.start_stockfish(args.stockfish)
    sf.send("setoption name UCI_Chess960 value true")
    engine = clientlib.RawUci([args.bin])
    engine.send("uci")
    engine.until(lambda l: l == "uciok", 20, "uciok")
    engine.send("setoption name UCI_Chess960 value true")
    failures = []
    sample = []
    for k, (name, fen, depth) in enumerate(jobs):
        want, _ = clientlib.perft_divide(sf, fen, depth)
        got, err = clientlib.tools_divide(args.tools, fen, depth, chess960=True)
        if got != want:
            lines = ["MISMATCH %s (stockfish, depth %d): %s" % (name, depth, fen)]
            if err:
                lines.append("  quorvin-tools: " + err)
            else:
                for mv in sorted(set(want) | set(got)):
                    if want.get(mv) != got.get(mv):
                        lines.append("  %s: stockfish %s, quorvin %s" % (mv, want.get(mv),
                                                                         got.get(mv)))
            failures.append("\n".join(lines))
            continue
        # The same moves written for a controller without UCI_Chess960.
        plain, err = clientlib.tools_divide(args.tools, fen, 1)
        expected = {standard_text(chess, fen, mv) for mv in want}
        if plain is None or set(plain) != expected:
            failures.append("MISMATCH %s (move text without Chess960): %s\n  want %s\n  got %s" %
                            (name, fen, sorted(expected), sorted(plain or [])))
        if k % 20 == 0 and engine_perft(engine, fen, min(depth, 3)) != \
                clientlib.perft_divide(sf, fen, min(depth, 3))[0]:
            failures.append("MISMATCH %s (go perft through UCI): %s" % (name, fen))
        if k % python_every == 0:
            ours = got if python_depth == depth else clientlib.tools_divide(
                args.tools, fen, python_depth, chess960=True)[0]
            sample.append((name, fen, python_depth, sum((ours or {}).values())))
    sf.quit()
    engine.quit()

    with multiprocessing.Pool(args.jobs) as pool:
        counts = pool.map(python_perft, [(fen, d) for _, fen, d, _ in sample], chunksize=4)
    for (name, fen, d, ours), theirs in zip(sample, counts):
        if ours != theirs:
            failures.append("MISMATCH %s (python-chess, depth %d): %s: python-chess %d, "
                            "quorvin %d" % (name, d, fen, theirs, ours))

    for f in failures:
        print(f)
    sets = {}
    for name, _, depth in jobs:
        key = (name.split()[0], depth)
        sets[key] = sets.get(key, 0) + 1
    print("stockfish: %s; python-chess: %d positions at depth %d; %d mismatches" % (
        ", ".join("%d %s at depth %d" % (n, s, d) for (s, d), n in sets.items()), len(sample),
        python_depth, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
