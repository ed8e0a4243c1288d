"""The engine as python-chess's `chess.engine` sees it: options, analysis with every kind of
limit, streaming analysis, whole games on real clocks, pondering, root moves, long move lists
and quit during a search. No test may make python-chess log a warning (see conftest.py)."""
import asyncio
import os
import random
import time

import pytest

from conftest import chess

STARTPOS = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MIDDLEGAME = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"
MATE_IN_2 = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10"  # d5f6 g7f6 c4f7
MATE_IN_1 = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"  # d1d8
SLACK_S = 0.050  # wall time a move may take beyond its budget: the transfer and the client


def openings(n, seed):
    with open(os.path.join(ROOT, "tests", "data", "openings-8ply.epd")) as f:
        epd = [l.strip() for l in f if l.strip()]
    return random.Random(seed).sample(epd, n)


def game_over(board):
    """Whether a rule ends the game here, a draw that the side to move may claim included (an
    arbiter grants the claim). The game loops stop on it, and the checks after a loop ask the
    same question, never a narrower one."""
    return board.is_game_over(claim_draw=True)


def assert_pv_legal(board, pv):
    b = board.copy()
    for move in pv:
        assert b.is_legal(move), "pv move %s is illegal in %s (pv %s)" % (move, b.fen(), pv)
        b.push(move)


def budget_s(clock_s, inc_s, ponder=False, moves_to_go=None, overhead_ms=50):
    """The most a move may take by the engine's time rule, its hard limit (counted from the go,
    a ponder search's included), in integer ms as the engine works it out from the clock
    python-chess sends: a reserve of the overhead, 3 increments and a twentieth of the clock;
    the soft limit a sixteenth (1 / movestogo below 16) of the clock above the reserve plus 3/4
    of the increment, times 1.4 when pondering, at most the clock above the reserve or half of
    what the overhead leaves; the hard limit four times that, at most half way to the reserve,
    never below the soft one; 1 ms when the overhead leaves nothing."""
    clock, inc = max(1, round(clock_s * 1000)), round(inc_s * 1000)
    usable = clock - overhead_ms
    if usable <= 1:
        return 0.001
    moves = moves_to_go if moves_to_go and 1 <= moves_to_go < 16 else 16
    above = max(0, clock - overhead_ms - 3 * inc - clock // 20)
    soft = above // moves + inc * 750 // 1000
    if ponder:
        soft = soft * 1400 // 1000
    soft = max(1, min(soft, max(above, usable // 2)))
    return max(soft, min(4 * soft, (above + soft) // 2)) / 1000


# --------------------------------------------------------------------------- identity, options

OPTIONS = [  # name, type, default, min, max
    ("Hash", "spin", 32, 4, 8192),
    ("Clear Hash", "button", None, None, None),
    ("Ponder", "check", False, None, None),
    ("Move Overhead", "spin", 50, 0, 5000),
    ("Threads", "spin", 1, 1, 256),
    ("MultiPV", "spin", 1, 1, 256),
    ("UCI_Chess960", "check", False, None, None),
    ("UCI_LimitStrength", "check", False, None, None),
    ("UCI_Elo", "spin", 1320, 1320, 2500),
    ("UCI_ShowWDL", "check", False, None, None),
    ("Use NNUE", "check", True, None, None),
    ("EvalFile", "string", "<empty>", None, None),  # the built-in net
    ("SyzygyPath", "string", "<empty>", None, None),  # no endgame tables
    ("SyzygyProbeDepth", "spin", 1, 1, 100),
    ("Syzygy50MoveRule", "check", True, None, None),
    ("SyzygyProbeLimit", "spin", 7, 0, 7),
]


def test_identity_and_option_list(engine):
    assert engine.id.get("name", "").startswith("Quorvin ")
    assert engine.id.get("author")
    opts = engine.options
    for name, kind, default, lo, hi in OPTIONS:
        assert name in opts, "option %r missing; the engine lists %s" % (name, sorted(opts))
        o = opts[name]
        assert (o.type, o.default, o.min, o.max) == (kind, default, lo, hi), o


@pytest.mark.parametrize("options", [
    {"Hash": 4}, {"Hash": 64}, {"Hash": 8, "Move Overhead": 0}, {"Move Overhead": 5000},
    {"Clear Hash": None}, {"Use NNUE": False},
    {"EvalFile": os.path.join(ROOT, "nets", "default.nnue")}, {"EvalFile": ""},
], ids=str)
def test_configure_then_search(engine, options):
    engine.configure(options)
    info = engine.analyse(chess.Board(MIDDLEGAME), chess.engine.Limit(depth=5))
    assert "score" in info and info["pv"]


# --------------------------------------------------------------------------- analyse with limits

ANALYSE_CASES = [  # id, FEN, limit, what must hold of the final info and the elapsed wall time
    ("depth 1", STARTPOS, {"depth": 1}, "depth"),
    ("depth 4", MIDDLEGAME, {"depth": 4}, "depth"),
    ("depth 9", MIDDLEGAME, {"depth": 9}, "depth"),
    ("time 0.3 s", MIDDLEGAME, {"time": 0.3}, "time"),
    ("time 0.02 s", STARTPOS, {"time": 0.02}, "time"),
    ("nodes 3000", MIDDLEGAME, {"nodes": 3000}, "nodes"),
    ("nodes 100000", STARTPOS, {"nodes": 100000}, "nodes"),
    ("mate 1", MATE_IN_1, {"mate": 1}, "mate"),
    ("mate 2", MATE_IN_2, {"mate": 2}, "mate"),
    ("mate 2 with depth", MATE_IN_2, {"mate": 2, "depth": 6}, "mate"),
]


@pytest.mark.parametrize("fen,limit,kind", [c[1:] for c in ANALYSE_CASES], ids=[c[0] for c in ANALYSE_CASES])
def test_analyse_reports_a_score(engine, fen, limit, kind):
    board = chess.Board(fen)
    t0 = time.monotonic()
    info = engine.analyse(board, chess.engine.Limit(**limit))
    elapsed = time.monotonic() - t0
    assert "score" in info, "no score in %r" % info
    assert info.get("pv"), "no pv in %r" % info
    assert_pv_legal(board, info["pv"])
    assert info.get("nodes", 0) > 0 and "time" in info and "depth" in info
    if kind == "depth":
        assert info["depth"] == limit["depth"]
    elif kind == "time":
        assert elapsed <= limit["time"] + SLACK_S, "%.3f s for a %.3f s limit" % (elapsed, limit["time"])
    elif kind == "nodes":
        assert info["nodes"] <= limit["nodes"], info
    else:
        want = limit["mate"]
        assert info["score"].white() == chess.engine.Mate(want), info["score"]
        b = board.copy()
        for move in info["pv"][:2 * want - 1]:
            b.push(move)
        assert b.is_checkmate(), "pv %s does not mate" % info["pv"]


@pytest.mark.parametrize("fen,moves,want", [
    ("3qk3/8/8/8/8/8/8/4K3 w - - 0 1", [], "lost"),  # White to move, a queen down
    ("3qk3/8/8/8/8/8/8/4K3 b - - 0 1", [], "won"),
    ("4k3/8/8/8/8/8/8/3QK3 b - - 0 1", [], "lost"),
    (MATE_IN_2, ["d5f6"], "mated in 1"),  # g7f6 c4f7
], ids=["white down a queen", "black up a queen", "black down a queen", "black mated in 1"])
def test_score_is_from_the_side_to_move(engine, fen, moves, want):
    board = chess.Board(fen)
    for m in moves:
        board.push_uci(m)
    score = engine.analyse(board, chess.engine.Limit(depth=8))["score"].relative
    if want == "mated in 1":
        assert score == chess.engine.Mate(-1), score
    else:
        assert (score.score() > 300) if want == "won" else (score.score() < -300), score


@pytest.mark.parametrize("fen,want", [
    (MIDDLEGAME, None),
    ("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", (1000, 0, 0)),  # mate in one
    ("4k3/4Q3/4K3/8/8/8/8/8 b - - 0 1", (0, 0, 1000)),  # mated
    ("4k3/8/8/8/8/8/8/4K2R b - - 0 1", None),  # a rook down
], ids=["middlegame", "mate-in-one", "mated", "rook-down"])
def test_show_wdl(engine, fen, want):
    engine.configure({"UCI_ShowWDL": True})
    try:
        info = engine.analyse(chess.Board(fen), chess.engine.Limit(depth=6))
    finally:
        engine.configure({"UCI_ShowWDL": False})
    wdl = info["wdl"].relative
    assert wdl.wins + wdl.draws + wdl.losses == 1000, info
    if want:
        assert (wdl.wins, wdl.draws, wdl.losses) == want, info
    score = info["score"].relative.score(mate_score=100000)
    assert (wdl.wins > wdl.losses) == (score > 0) or score == 0, info
    assert "wdl" not in engine.analyse(chess.Board(fen), chess.engine.Limit(depth=2))


@pytest.mark.parametrize("fen,mated", [
    ("4k3/4Q3/4K3/8/8/8/8/8 b - - 0 1", True),
    ("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", False),
], ids=["mated", "stalemate"])
def test_analyse_a_root_without_moves(engine, fen, mated):
    board = chess.Board(fen)
    assert board.is_checkmate() if mated else board.is_stalemate()
    score = chess.engine.Mate(0) if mated else chess.engine.Cp(0)
    info = engine.analyse(board, chess.engine.Limit(depth=3))
    assert info.get("score") is not None and info["score"].relative == score, info
    assert not info.get("pv")


def test_same_node_limit_same_move(engine):
    board = chess.Board(MIDDLEGAME)
    moves = set()
    for _ in range(3):
        engine.configure({"Clear Hash": None})
        moves.add(engine.play(board, chess.engine.Limit(nodes=20000)).move)
    assert len(moves) == 1, moves


# --------------------------------------------------------------------------- streaming analysis

def test_analysis_streams_until_stopped(engine):
    board = chess.Board(MIDDLEGAME)
    depths = []
    with engine.analysis(board) as analysis:
        for info in analysis:
            if "pv" in info:
                assert "score" in info, info
                assert_pv_legal(board, info["pv"])
            if "depth" in info:
                depths.append(info["depth"])
            if depths and depths[-1] >= 8:
                break
        t0 = time.monotonic()
        analysis.stop()
        best = analysis.wait()
        assert time.monotonic() - t0 < 1.0, "bestmove took %.2f s after stop" % (time.monotonic() - t0)
    assert depths == sorted(depths) and depths[-1] >= 8, depths
    assert best.move in board.legal_moves


# --------------------------------------------------------------------------- root moves

@pytest.mark.parametrize("fen,root", [
    (MIDDLEGAME, ["h2h3"]),
    (MIDDLEGAME, ["a3a4", "b2b4", "f3h4"]),
    (MATE_IN_2, ["e1g1", "d5c7"]),  # the mate is not among them
], ids=["one move", "three moves", "mate excluded"])
def test_root_moves(engine, fen, root):
    board = chess.Board(fen)
    root = [chess.Move.from_uci(m) for m in root]
    info = engine.analyse(board, chess.engine.Limit(depth=6), root_moves=root)
    assert info["pv"][0] in root, info["pv"]
    played = engine.play(board, chess.engine.Limit(time=0.2), root_moves=root)
    assert played.move in root


# --------------------------------------------------------------------------- long move lists

def random_game(plies, seed):
    """A legal game of the given length that no rule ends, before or at its last ply (random
    moves, retried)."""
    rng = random.Random(seed)
    while True:
        board = chess.Board()
        while board.ply() < plies and not game_over(board):
            board.push(rng.choice(sorted(board.legal_moves, key=lambda m: m.uci())))
        if board.ply() == plies and not game_over(board):
            return board


def test_two_hundred_ply_move_list(engine):
    board = random_game(200, 7)
    info = engine.analyse(board, chess.engine.Limit(depth=5))
    assert_pv_legal(board, info["pv"])
    played = engine.play(board, chess.engine.Limit(time=0.1))
    assert played.move in board.legal_moves
    # The same position from its FEN alone: the engine holds the 200 moves, not a cut list.
    fresh = chess.Board(board.fen())
    assert engine.analyse(fresh, chess.engine.Limit(depth=5))["pv"][0] in board.legal_moves


# --------------------------------------------------------------------------- games on real clocks

class Clock:
    """Both sides' clocks, with an increment, or with a control of `moves` moves that adds
    `base_s` again each time it is reached."""

    def __init__(self, base_s, inc_s, moves=None):
        self.left = [base_s, base_s]  # by colour: chess.WHITE is True, index 1
        self.base, self.inc, self.moves = base_s, inc_s, moves

    def to_go(self, board):
        return self.moves - (board.fullmove_number - 1) % self.moves if self.moves else None

    def limit(self, board):
        return chess.engine.Limit(white_clock=self.left[1], black_clock=self.left[0],
                                  white_inc=self.inc, black_inc=self.inc,
                                  remaining_moves=self.to_go(board))

    def after_move(self, board, side, elapsed):
        """Charges the move to the side's clock (before the move is pushed)."""
        self.left[side] -= elapsed
        if self.left[side] > 0:
            self.left[side] += self.inc
            if self.moves and self.to_go(board) == 1:
                self.left[side] += self.base


def play_game(board, players, ours, clock, max_plies=300, ponder=False, game_id=None):
    """Plays to the end with both clocks running in wall time. players[colour] is an engine;
    ours[colour] tells whether that side is quorvin, whose every move must be legal and within
    its budget plus SLACK_S. Answers the number of quorvin moves checked."""
    checked = 0
    while not game_over(board) and board.ply() < max_plies:
        side = board.turn
        left = clock.left[side]
        limit = clock.limit(board)
        t0 = time.monotonic()
        result = players[side].play(board, limit, ponder=ponder and ours[side], game=game_id)
        elapsed = time.monotonic() - t0
        clock.after_move(board, side, elapsed)
        where = "ply %d of %s" % (board.ply() + 1, board.root().fen())
        if ours[side]:
            assert result.move in board.legal_moves, "illegal %s at %s" % (result.move, where)
            allowed = budget_s(left, clock.inc, moves_to_go=limit.remaining_moves) + SLACK_S
            assert elapsed <= allowed, "%.3f s with %.3f s left (allowed %.3f s) at %s" % (
                elapsed, left, allowed, where)
            assert clock.left[side] > 0, "lost on time at " + where
            if result.ponder is not None:
                after = board.copy()
                after.push(result.move)
                assert after.is_legal(result.ponder), "illegal ponder move at " + where
            checked += 1
        elif clock.left[side] <= 0:
            break  # the opponent flagged: the game is over, quorvin is not at fault
        board.push(result.move)
    return checked


def test_self_play_game_on_real_clocks(open_engine):
    white, black = open_engine(), open_engine()
    board = chess.Board(openings(1, 1)[0])
    checked = play_game(board, {chess.WHITE: white, chess.BLACK: black},
                        {chess.WHITE: True, chess.BLACK: True}, Clock(2.0, 0.02))
    assert checked >= 20 or game_over(board), (checked, board.fen())


def test_game_between_strength_limits(open_engine):
    """Both sides limited, at the ends of the UCI_Elo range: legal moves on real clocks, and the
    lines the limited search weighs read as MultiPV lines."""
    weak, strong = open_engine(), open_engine()
    weak.configure({"UCI_LimitStrength": True, "UCI_Elo": 1320})
    strong.configure({"UCI_LimitStrength": True, "UCI_Elo": 2500})
    board = chess.Board(openings(1, 3)[0])
    infos = strong.analyse(board, chess.engine.Limit(time=1.0), multipv=1, info=chess.engine.INFO_ALL)
    assert infos and "score" in infos[0], infos
    checked = play_game(board, {chess.WHITE: weak, chess.BLACK: strong},
                        {chess.WHITE: True, chess.BLACK: True}, Clock(2.0, 0.02))
    assert checked >= 20 or game_over(board), (checked, board.fen())


def test_game_against_stockfish_1500(open_engine, stockfish_cmd):
    ours = open_engine()
    sf = open_engine(stockfish_cmd)
    sf.configure({"Threads": 1, "Hash": 16, "UCI_LimitStrength": True, "UCI_Elo": 1500})
    for i, fen in enumerate(openings(2, 2)):
        board = chess.Board(fen)
        quorvin_white = i % 2 == 0
        players = {chess.WHITE: ours if quorvin_white else sf, chess.BLACK: sf if quorvin_white else ours}
        play_game(board, players, {chess.WHITE: quorvin_white, chess.BLACK: not quorvin_white},
                  Clock(2.0, 0.02), game_id=i)


@pytest.mark.parametrize("number", [0, 453])  # bbqnnrkr (king on g1 beside its rook), rkrnnqbb
def test_chess960_game_against_itself(open_engine, number):
    """A whole Chess960 game: python-chess sets UCI_Chess960 and sends Chess960 positions; every
    move, castlings written as the king taking its rook included, must be legal."""
    white, black = open_engine(), open_engine()
    board = chess.Board.from_chess960_pos(number)
    checked = play_game(board, {chess.WHITE: white, chess.BLACK: black},
                        {chess.WHITE: True, chess.BLACK: True}, Clock(2.0, 0.02))
    assert checked >= 20 or game_over(board), (checked, board.fen())
    assert white.options["UCI_Chess960"].default is False


def test_bare_clock_without_increment(engine):
    # A whole game's worth of moves on one second and no increment: never a loss on time.
    board = chess.Board(openings(1, 3)[0])
    play_game(board, {chess.WHITE: engine, chess.BLACK: engine},
              {chess.WHITE: True, chess.BLACK: True}, Clock(1.0, 0.0), max_plies=120)


def test_moves_to_go_control(engine):
    # "10 moves in 1 s", repeating: the last move before each control may use nearly all that
    # is left (movestogo 1), but never the whole of it.
    board = chess.Board(openings(1, 5)[0])
    checked = play_game(board, {chess.WHITE: engine, chess.BLACK: engine},
                        {chess.WHITE: True, chess.BLACK: True}, Clock(1.0, 0.0, moves=10), max_plies=64)
    assert checked >= 40 or game_over(board), (checked, board.fen())


def test_ponder_with_hits_and_misses(engine):
    """Quorvin plays White and ponders; Black answers with the predicted move on most plies
    (python-chess then sends ponderhit) and with another move on every third, so that the
    ponder search is stopped and a new one started. A game that ends early (Black's random
    replies can lose fast) is followed by another from the next opening."""
    rng = random.Random(4)
    hits = misses = 0
    for game, fen in enumerate(openings(4, 4)):
        if hits >= 10 and misses >= 5:
            break
        board = chess.Board(fen)
        clock = Clock(3.0, 0.03)
        for n in range(40):
            if game_over(board):
                break
            side = board.turn
            left = clock.left[side]
            t0 = time.monotonic()
            result = engine.play(board, clock.limit(board), ponder=True, game="ponder%d" % game)
            elapsed = time.monotonic() - t0
            assert result.move in board.legal_moves
            # After a ponderhit the ponder search goes on under its own budget, counted from
            # its start.
            allowed = budget_s(left, clock.inc, ponder=n > 0) + SLACK_S
            assert elapsed <= allowed, "%.3f s (allowed %.3f s) at %s" % (elapsed, allowed, board.fen())
            clock.after_move(board, side, elapsed)
            assert clock.left[side] > 0
            board.push(result.move)
            if game_over(board):
                break
            if result.ponder is not None and n % 3 != 2:
                assert board.is_legal(result.ponder)
                board.push(result.ponder)
                hits += 1
            else:
                board.push(rng.choice(sorted(board.legal_moves, key=lambda m: m.uci())))
                misses += 1
    assert hits >= 10 and misses >= 5, (hits, misses)


# --------------------------------------------------------------------------- quit

@pytest.mark.parametrize("how", ["infinite analysis", "timed search"])
def test_quit_during_a_search(quorvin_cmd, how):
    """quit while the engine searches: the search stops and answers with a legal bestmove, and
    the process ends at once with status 0. Driven through python-chess's asyncio interface, so
    that the analysis and the exit status are awaited to their end: nothing the test started is
    left pending when the engine goes."""
    board = chess.Board(MIDDLEGAME)
    limit = None if how == "infinite analysis" else chess.engine.Limit(time=10)

    async def session():
        transport, engine = await chess.engine.popen_uci(quorvin_cmd)
        try:
            analysis = await engine.analysis(board, limit)
            assert await asyncio.wait_for(analysis.get(), 10) is not None  # the search is under way
            t0 = time.monotonic()
            await asyncio.wait_for(engine.quit(), 5)
            returncode = await asyncio.wait_for(asyncio.shield(engine.returncode), 5)
            elapsed = time.monotonic() - t0
            best = await asyncio.wait_for(analysis.wait(), 5)
            return returncode, elapsed, best
        finally:
            transport.close()

    returncode, elapsed, best = asyncio.run(session())
    assert returncode == 0
    assert elapsed < 1.0, "%.2f s from quit to the end of the process" % elapsed
    assert best.move in board.legal_moves, best
