"""The Syzygy tables in play, through python-chess: the root moves the engine keeps equal the
DTZ-best moves that python-chess's chess.syzygy finds, tbhits comes with every report, won
endings are played out against stockfish to mate within the fifty-move rule, and drawn ones
are held against it. The tables are the 3- and 4-piece ones of ../shared/data/syzygy
(QUORVIN_SHARED); the tests skip, saying so, without them. Every game's position was checked
with Debian's fathom as well, and each test checks its own with python-chess first."""
import os
import random

import pytest

import clientlib
from conftest import chess

TABLES = os.path.join(clientlib.shared_dir(), "data", "syzygy")
MOVE_TIME = 0.1  # seconds a move for each side in the games (the engine keeps 50 ms of it)


@pytest.fixture(scope="module")
def tablebase():
    if not os.path.isfile(os.path.join(TABLES, "KQvK.rtbw")):
        pytest.skip("no Syzygy tables at %s" % TABLES)
    import chess.syzygy
    with chess.syzygy.open_tablebase(TABLES) as tb:
        yield tb


# Outcomes for the side that moves, by the move: best last.
LOSS, BLESSED, DRAW, CURSED, WIN = range(5)


def move_outcome(tb, board, move, rule50):
    """The outcome a move leads to for the side making it and the plies from the position to
    the next capture or pawn move (a mate counts as one): the fifty-move counter turns a win
    or loss the rule cuts short into a cursed win or blessed loss, and without the rule those
    count as a win and a loss."""
    after = board.copy()
    after.push(move)
    if after.is_checkmate():
        return WIN, 1
    wdl = -tb.probe_wdl(after)
    if wdl == 0:
        return DRAW, 0
    plies = 1 if after.halfmove_clock == 0 else 1 + abs(tb.probe_dtz(after))
    outcome = {2: WIN, 1: CURSED, -1: BLESSED, -2: LOSS}[wdl]
    if board.halfmove_clock + plies > 100:
        outcome = {WIN: CURSED, LOSS: BLESSED}.get(outcome, outcome)
    if not rule50:
        outcome = {CURSED: WIN, BLESSED: LOSS}.get(outcome, outcome)
    return outcome, plies


def best_moves(tb, board, rule50=True):
    """The moves of the best outcome; among wins those nearest the next capture or pawn move,
    among losses those farthest from it."""
    ranks = {}
    for move in board.legal_moves:
        outcome, plies = move_outcome(tb, board, move, rule50)
        ranks[move] = (outcome, -plies if outcome >= CURSED else plies if outcome <= BLESSED else 0)
    top = max(ranks.values())
    return {move for move, rank in ranks.items() if rank == top}


def random_ending(rng):
    """A legal position of both kings and one or two more pieces, not over, with a random
    fifty-move counter."""
    while True:
        board = chess.Board(None)
        squares = rng.sample(range(64), 2 + rng.choice([1, 2]))
        board.set_piece_at(squares[0], chess.Piece(chess.KING, chess.WHITE))
        board.set_piece_at(squares[1], chess.Piece(chess.KING, chess.BLACK))
        for square in squares[2:]:
            piece = chess.Piece.from_symbol(rng.choice("QRBNPqrbnp"))
            if piece.piece_type == chess.PAWN and chess.square_rank(square) in (0, 7):
                break
            board.set_piece_at(square, piece)
        else:
            board.turn = rng.choice([chess.WHITE, chess.BLACK])
            board.halfmove_clock = rng.choice([0, 0, 30, 80, 95, 99])
            if board.is_valid() and not board.is_game_over():
                return board


def with_tables(engine, **options):
    engine.configure(dict({"SyzygyPath": TABLES}, **options))
    return engine


@pytest.mark.parametrize("rule50", [True, False], ids=["50-move rule", "no 50-move rule"])
def test_root_moves_are_the_dtz_best(engine, tablebase, rule50):
    """MultiPV over every root move shows the moves the root keeps: with the tables, exactly
    the DTZ-best ones, each report with its tbhits."""
    with_tables(engine, Syzygy50MoveRule=rule50)
    rng = random.Random(7 if rule50 else 8)
    for _ in range(60):
        board = random_ending(rng)
        infos = engine.analyse(board, chess.engine.Limit(depth=2), multipv=256)
        kept = {info["pv"][0] for info in infos}
        assert kept == best_moves(tablebase, board, rule50), board.fen()
        assert all(info.get("tbhits", 0) > 0 for info in infos), (board.fen(), infos[0])


def test_tbhits_without_and_with_tables(engine, tablebase):
    board = chess.Board("6k1/8/8/8/3K4/8/R7/4n3 w - - 0 1")  # KRvKN, won
    info = engine.analyse(board, chess.engine.Limit(depth=8))
    assert info.get("tbhits") == 0, info
    info = with_tables(engine).analyse(board, chess.engine.Limit(depth=8))
    assert info.get("tbhits", 0) > 0, info
    assert info["pv"][0] in best_moves(tablebase, board), info["pv"]
    # Without tables again: nothing probed.
    engine.configure({"SyzygyPath": ""})
    assert engine.analyse(board, chess.engine.Limit(depth=8)).get("tbhits") == 0


def play(board, ours, theirs, quorvin_side, tablebase, max_plies=200):
    """Plays the position out, Quorvin on quorvin_side, stockfish on the other, MOVE_TIME a
    move each; answers the outcomes for Quorvin of the positions after each of its moves."""
    outcomes = []
    while not board.is_game_over(claim_draw=True) and len(board.move_stack) < max_plies:
        engine = ours if board.turn == quorvin_side else theirs
        move = engine.play(board, chess.engine.Limit(time=MOVE_TIME)).move
        assert move in board.legal_moves, (move, board.fen())
        board.push(move)
        if board.turn != quorvin_side and not board.is_game_over():
            outcomes.append(-tablebase.probe_wdl(board))
    return outcomes


@pytest.mark.parametrize("fen", [
    "8/6r1/7k/8/8/8/8/KQ6 w - - 0 1",  # KQvKR, 49 plies to the next capture
    "8/3K4/1R6/k7/8/8/6n1/8 w - - 0 1",  # KRvKN, 40
    "8/5B2/3k4/8/8/8/N7/2K5 w - - 0 1",  # KBNvK, 58
], ids=["KQvKR", "KRvKN", "KBNvK"])
def test_won_endings_are_mated_within_the_fifty_move_rule(open_engine, stockfish_cmd, tablebase, fen):
    board = chess.Board(fen)
    assert tablebase.probe_wdl(board) == 2 and tablebase.probe_dtz(board) <= 100
    ours = with_tables(open_engine())
    theirs = open_engine(stockfish_cmd)
    theirs.configure({"Threads": 1, "Hash": 16})
    outcomes = play(board, ours, theirs, chess.WHITE, tablebase)
    assert all(o == 2 for o in outcomes), (outcomes, board.fen())
    assert board.is_checkmate() and board.turn == chess.BLACK, (board.fen(), board.move_stack)
    replay, clock = chess.Board(fen), 0  # the fifty-move rule never came into play
    for move in board.move_stack:
        replay.push(move)
        clock = max(clock, replay.halfmove_clock)
    assert clock < 100, clock


@pytest.mark.parametrize("fen", [
    "8/5K2/8/8/8/4r1k1/8/7B w - - 0 1",  # KBvKR: 3 of 12 moves lose
    "7Q/2q5/8/8/1k6/8/8/6K1 w - - 0 1",  # KQvKQ: 7 of 25
    "8/3k3N/8/8/1K6/8/7r/8 w - - 0 1",  # KNvKR: 10 of 11
], ids=["KBvKR", "KQvKQ", "KNvKR"])
def test_drawn_endings_are_held(open_engine, stockfish_cmd, tablebase, fen):
    board = chess.Board(fen)
    assert tablebase.probe_wdl(board) == 0
    ours = with_tables(open_engine())
    theirs = open_engine(stockfish_cmd)
    theirs.configure({"Threads": 1, "Hash": 16})
    outcomes = play(board, ours, theirs, chess.WHITE, tablebase, max_plies=80)
    assert outcomes and all(o >= 0 for o in outcomes), (outcomes, board.fen())
    assert not (board.is_checkmate() and board.turn == chess.WHITE), board.fen()
