#!/usr/bin/env python3
"""Stress test of the engine through its protocol, as a controller would drive it.

Runs random but well-formed command sequences against the quorvin binary: position commands with
random legal games (start position and FEN, Chess960 games, an illegal move text where the list
then stops, castling aliases and castlings in both coordinate texts, the "position moves" form),
refused positions (no king, two kings, pawns on the back rank, the side not to move in check, too
many pieces) and garbled FEN text; go with every token kind, bounded and unbounded; stop,
ponderhit, isready, setoption name Hash, Threads, MultiPV, Use NNUE, UCI_ShowWDL, the strength
limit (UCI_LimitStrength, UCI_Elo, in and out of range), EvalFile (the repo's net, a missing
file, a device, empty), the Syzygy options (the shared tables, missing folders, a device,
':' and empty; probe limits and depths, the fifty-move rule; endings the tables hold among the
games) and UCI_Chess960 (bestmoves are then
checked in the castling text of the mode), ucinewgame, uci, debug, garbage lines, quit and the
end of input, with random delays between
commands. After each go it checks that exactly one bestmove line comes (quit and the end of input
during a search included: it comes before the process ends), that every bestmove is legal in the position sent (its ponder move legal after
it), or "0000" for a refused position or one without legal moves, that an infinite or ponder
search holds its result, that isready is always answered, and that the process never dies and
exits with status 0.

Legality comes from python-chess (chess.Board); the engine is driven through the shared raw pipe
of scripts/clientlib.py, since most of these sequences are nothing a UCI client would send.
Bounded by --count sequences and --max-seconds.

Usage: scripts/stress.py [--count N] [--seed S] [--bin PATH] [--max-seconds T]
"""
import argparse
import os
import queue
import random
import re
import subprocess
import sys
import tempfile
import time

import clientlib
from clientlib import Failure

chess = clientlib.require_chess()

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
# A good net file for EvalFile: the repo's copy of the built-in net.
NET_FILE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "nets",
                        "default.nnue")
# The Syzygy tables of the shared folder (missing ones are one more bad path).
TABLES = os.path.join(clientlib.shared_dir(), "data", "syzygy")
# Start positions of the random games besides the start position.
BASE_FENS = [
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    "4k3/1P4P1/8/8/8/8/1p4p1/4K3 w - - 0 1",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "k7/8/1Q6/8/8/8/8/7K b - - 0 1",
    "8/8/8/8/8/6k1/4q3/7K w - - 0 1",
    # Chess960: a king beside its rook, kings off the e-file, a rook that shields its king.
    "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1",
    "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1",
    "2rk1r2/pppppppp/8/8/8/8/PPPPPPPP/2RK1R2 b CFcf - 0 1",
    "7k/8/8/8/8/8/8/qRK5 w B - 0 1",
    # Endings the tables hold: won, drawn, and one with an en-passant capture.
    "6k1/8/8/8/3K4/8/R7/4n3 w - - 0 1",
    "8/3k3N/8/8/1K6/8/7r/8 w - - 0 1",
    "8/1K5k/8/1Pp5/8/8/8/8 w - c6 0 1",
]
# Chess960 start positions of further random games (by number).
CHESS960_STARTS = [0, 105, 314, 453, 518, 707, 959]
# Positions that the playability query must refuse.
REFUSED_FENS = [
    "8/8/8/8/8/8/8/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/8 w - - 0 1",
    "8/8/8/8/8/8/8/4K3 b - - 0 1",
    "4k3/8/8/8/8/8/8/4K2K w - - 0 1",
    "3kk3/8/8/8/8/8/8/4K3 b - - 0 1",
    "4k3/8/8/8/8/8/8/P3K3 w - - 0 1",
    "P3k3/8/8/8/8/8/8/4K3 b - - 0 1",
    "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",
    "4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/r3K3 b - - 0 1",
    "4k3/8/8/8/8/NNNNNNNN/NNNNNNNN/NNNNK3 w - - 0 1",
    "4k3/8/8/8/8/8/NNNNNNNN/NNN1K3 w - - 0 1",
    "4k3/8/8/8/8/8/QQQQQQQQ/QQ2K3 w - - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w KQkq - 0 1",
]
UCI_REPLY = ["id name Quorvin 0.9.8", "id author Dornavel",
             "option name Hash type spin default 32 min 4 max 8192",
             "option name Clear Hash type button", "option name Ponder type check default false",
             "option name Move Overhead type spin default 50 min 0 max 5000",
             "option name Threads type spin default 1 min 1 max 256",
             "option name MultiPV type spin default 1 min 1 max 256",
             "option name UCI_Chess960 type check default false",
             "option name UCI_LimitStrength type check default false",
             "option name UCI_Elo type spin default 1320 min 1320 max 2500",
             "option name UCI_ShowWDL type check default false",
             "option name Use NNUE type check default true",
             "option name EvalFile type string default <empty>",
             "option name SyzygyPath type string default <empty>",
             "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
             "option name Syzygy50MoveRule type check default true",
             "option name SyzygyProbeLimit type spin default 7 min 0 max 7", "uciok"]
COMMAND_WORDS = {"uci", "debug", "isready", "setoption", "ucinewgame", "position", "go", "stop",
                 "ponderhit", "quit"}
ALIASES_SHORT = {"0-0", "O-O", "00", "OO"}
ALIASES_LONG = {"0-0-0", "O-O-O", "000", "OOO"}
BAD_TEXTS = ["a1a1", "e2e5", "zz", "e9e4", "0000", "xyz", "h1h9", "O-O-O-O", "Nf3", "e2", "",
             "e2e4e", "i2i4", "a0a1", "-", "moves"]
BESTMOVE_RE = re.compile(r"^bestmove (\S+)(?: ponder (\S+))?$")
MOVE_RE = re.compile(r"^[a-h][1-8][a-h][1-8][nbrq]?$")


class Referee:
    """python-chess as the oracle of legal moves and FEN text. Every board is a Chess960 one, so
    that one game serves both of the engine's modes: each legal move is kept as a triple (its
    Chess960 text, the king taking its rook for a castling; its text without UCI_Chess960, where
    a king that moves two files castles as e1g1; the castling side "K" or "Q", or None)."""

    def __init__(self):
        self.cache = {}

    @staticmethod
    def command(fen, moves):
        base = "startpos" if fen == START else "fen " + fen
        return "position " + base + (" moves " + " ".join(moves) if moves else "")

    @staticmethod
    def board(fen, moves):
        board = chess.Board(fen, chess960=True)
        for m in moves:
            board.push_uci(m)
        return board

    @staticmethod
    def triple(board, move):
        if not board.is_castling(move):
            return move.uci(), move.uci(), None
        side = "K" if board.is_kingside_castling(move) else "Q"
        king_to = chess.square(6 if side == "K" else 2, chess.square_rank(move.from_square))
        two_files = abs(chess.square_file(king_to) - chess.square_file(move.from_square)) == 2
        return move.uci(), chess.Move(move.from_square, king_to).uci() if two_files else move.uci(), side

    def legal(self, fen, moves):
        key = (fen, tuple(moves))
        if key not in self.cache:
            board = self.board(fen, moves)
            self.cache[key] = sorted(self.triple(board, m) for m in board.legal_moves)
        return self.cache[key]

    def fen(self, fen, moves):
        return self.board(fen, moves).fen()


class Game:
    """A random legal game: its start FEN, its moves and the legal moves after each prefix."""

    def __init__(self, ref, rng, fen, plies):
        self.fen = fen
        self.moves = []
        self.legal = [ref.legal(fen, [])]
        self.white_first = fen.split()[1] == "w"
        self.fens = {}
        while len(self.moves) < plies and self.legal[-1]:
            self.moves.append(rng.choice(self.legal[-1])[0])
            self.legal.append(ref.legal(fen, self.moves))

    def white_to_move(self, ply):
        return self.white_first == (ply % 2 == 0)

    def fen_at(self, ref, ply):
        if ply not in self.fens:
            self.fens[ply] = ref.fen(self.fen, self.moves[:ply])
        return self.fens[ply]


class Position:
    """What the engine should hold after a position command."""

    def __init__(self, game=None, ply=0, refused=False, unknown=False, label=""):
        self.game, self.ply, self.refused, self.unknown, self.label = game, ply, refused, unknown, label

    def legal(self):
        return self.game.legal[self.ply]

    def white_to_move(self):
        return self.game.white_to_move(self.ply)

    def describe(self):
        if self.refused:
            return "refused position " + self.label
        if self.unknown:
            return "garbled position " + self.label
        return Referee.command(self.game.fen, self.game.moves[:self.ply])


class Engine(clientlib.RawUci):
    """The engine on the shared raw pipe, counting the commands sent and keeping its standard
    error for the failure report."""

    def __init__(self, path, log, stats):
        self.stats = stats
        self.stderr = tempfile.TemporaryFile()
        super().__init__([path], log=log, stderr=self.stderr)

    def send(self, data):
        if isinstance(data, str):
            data = data.encode("latin-1")
        word = data.split(b" ", 1)[0].decode("latin-1")
        key = "sent " + (word if word in COMMAND_WORDS else "other lines")
        self.stats[key] = self.stats.get(key, 0) + data.count(b"\n") + 1
        super().send(data)

    def exit_report(self):
        try:
            self.proc.wait(timeout=0.1)
        except subprocess.TimeoutExpired:
            pass
        self.stderr.seek(0)
        err = self.stderr.read().decode("latin-1")[-3000:]
        return "exit status %s; stderr: %s" % (self.proc.poll(), err)

    def until(self, pred, timeout, what, allow_bestmove=False):
        """Lines up to and including the first for which pred holds. A bestmove line before it
        is a failure unless allowed."""
        return super().until(pred, timeout, what, None if allow_bestmove else lambda l: l.startswith("bestmove"))

    def quiet(self, seconds, what):
        """Waits and fails on any bestmove line that comes meanwhile."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            item = self.next_line(left)
            if item is not None and item[1].startswith("bestmove"):
                raise Failure("unexpected %r (%s)" % (item[1], what))

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the engine did not end within %.1f s" % timeout)


class Stress:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.ref = Referee()
        self.scale = args.timeout_scale
        self.log = []
        self.engine = None
        self.position = None  # what the game board holds; None right after start-up
        self.stats = {}
        self.games = [Game(self.ref, self.rng, START, self.rng.randint(0, 90)) for _ in range(args.games)]
        self.games += [Game(self.ref, self.rng, f, self.rng.randint(0, 40)) for f in BASE_FENS]
        self.games += [Game(self.ref, self.rng, chess.Board.from_chess960_pos(n).fen(),
                            self.rng.randint(0, 40)) for n in CHESS960_STARTS]
        self.chess960 = False  # the engine's UCI_Chess960: the move texts it writes
        self.start_game = self.games[0]

    # ---- engine life ----
    def start_engine(self):
        if self.engine:
            self.engine.kill()
        self.log = []
        self.engine = Engine(self.args.bin, self.log, self.stats)
        self.position = None
        self.chess960 = False
        if self.args.threads != 1:
            self.engine.send("setoption name Threads value %d" % self.args.threads)

    def sync(self, allow_bestmove=False):
        self.engine.send("isready")
        return self.engine.until(lambda l: l == "readyok", 5 * self.scale, "readyok", allow_bestmove)

    def sync_during_search(self, pos):
        """isready while a search may run: readyok comes at once; a bestmove line may come first
        (a short search, or a refused position). Answers whether that search has reported."""
        lines = self.sync(allow_bestmove=True)
        moves = [l for l in lines if l.startswith("bestmove")]
        if len(moves) > 1:
            raise Failure("two bestmove lines for one search: %r" % moves)
        for line in moves:
            self.check_bestmove(line, pos)
        return bool(moves)

    def delay(self):
        d = self.rng.choice([0, 0, 0, 0.001, 0.003, 0.01, 0.02, 0.05])
        if d:
            time.sleep(d)

    # ---- positions ----
    def random_position(self):
        """A position command and the Position it sets."""
        r = self.rng.random()
        if r < 0.12:
            fen = self.rng.choice(REFUSED_FENS)
            return "position fen " + fen, Position(refused=True, label=fen)
        if r < 0.16:
            return self.garbled_position()
        if r < 0.22 and self.position is not None and not (self.position.refused or self.position.unknown):
            # "position moves ...": moves applied to the current game position.
            cur = self.position
            g = cur.game
            end = self.rng.randint(cur.ply, len(g.moves))
            texts, end = self.with_bad_texts(g, cur.ply, end)
            return "position moves " + " ".join(texts), Position(g, end)
        if r < 0.24 and self.position is not None:
            # "position" alone sets the game board from its own FEN text: the same position.
            return self.rng.choice(["position", "position  "]), self.position
        g = self.rng.choice(self.games)
        end = self.rng.randint(0, len(g.moves))
        if g.fen == START and self.rng.random() < 0.6:
            head = "position startpos"
            begin = 0
        else:
            begin = self.rng.randint(0, end)
            head = "position fen " + g.fen_at(self.ref, begin)
        texts, end = self.with_bad_texts(g, begin, end)
        cmd = head + (" moves " + " ".join(texts) if texts or self.rng.random() < 0.2 else "")
        return cmd, Position(g, end)

    def with_bad_texts(self, g, begin, end):
        """The game's moves begin..end, castling moves sometimes as aliases, and sometimes a text
        that matches no legal move: the engine stops there, so the list ends with it. Answers the
        texts and the ply of the position they lead to."""
        texts = []
        for ply in range(begin, end + 1):
            legal = g.legal[ply]
            if self.rng.random() < 0.08:
                bad = self.rng.choice(BAD_TEXTS)
                if self.is_bad(bad, legal, g.white_to_move(ply)) and bad:
                    texts.append(bad)
                    return texts, ply
            if ply == end:
                break
            # Castlings as an alias, or in either coordinate form: the engine reads both in both
            # modes.
            m, plain, side = next(t for t in legal if t[0] == g.moves[ply])
            r = self.rng.random()
            if side and r < 0.5:
                m = self.rng.choice(sorted(ALIASES_SHORT if side == "K" else ALIASES_LONG))
            elif r < 0.75:
                m = plain
            if side:
                self.count("castling sent as " + ("alias" if r < 0.5 else "king to g/c-file"
                                                  if m != g.moves[ply] else "king takes rook"))
            texts.append(m)
        return texts, end

    @staticmethod
    def is_bad(text, legal, white):
        if text in ALIASES_SHORT or text in ALIASES_LONG:
            return not any(t[2] == ("K" if text in ALIASES_SHORT else "Q") for t in legal)
        return not any(t[0][:4] == text[:4] or t[1][:4] == text[:4] for t in legal)

    def garbled_position(self):
        g = self.rng.choice(self.games)
        fen = list(g.fen_at(self.ref, self.rng.randint(0, len(g.moves))))
        for _ in range(self.rng.randint(1, 4)):
            i = self.rng.randrange(len(fen))
            fen[i] = self.rng.choice("kKqQ12345678/ -pP9xw b")
        text = "".join(fen)
        if len(text) > 80 and self.rng.random() < 0.5:
            text = text[: self.rng.randint(0, 80)]
        # Only position-command words may appear: no token of the text may be a command.
        text = " ".join(t for t in text.split(" ") if t not in COMMAND_WORDS and t != "moves")
        return "position fen " + text, Position(unknown=True, label=text)

    def texts(self, legal):
        """The texts the engine writes for these legal moves in its present mode."""
        return [t[0] if self.chess960 else t[1] for t in legal]

    def set_position(self):
        if self.rng.random() < 0.1:
            self.chess960 = not self.chess960
            self.count("UCI_Chess960 set %s" % self.chess960)
            self.engine.send("setoption name UCI_Chess960 value %s" % str(self.chess960).lower())
        cmd, pos = self.random_position()
        self.engine.send(cmd)
        self.position = pos
        # A refused position says so in one info string line; a playable one says nothing.
        lines = self.sync()
        strings = [l for l in lines if l.startswith("info string") and not l.startswith("info string illegal move ")]
        if pos.refused and not strings:
            raise Failure("refused position got no info string line")
        if not pos.refused and not pos.unknown and strings:
            raise Failure("playable position answered %r" % strings)
        return pos

    # ---- go commands ----
    def go_command(self, pos, kind):
        """A go line of the given kind: 'bounded' ends by itself, 'unbounded' needs a stop,
        'held' (infinite or ponder) must not report before stop or ponderhit."""
        rng = self.rng
        white = pos.white_to_move() if pos.game else rng.random() < 0.5
        if kind == "bounded":
            c = rng.randrange(8)
            if c == 0:
                return "go movetime %d" % rng.randint(1, 40)
            if c == 1:
                return "go depth %d" % rng.randint(1, 4)
            if c == 2:
                mtg = rng.randint(3, 45)
                w, b = rng.randint(5, 600), rng.randint(5, 600)
                parts = ["wtime %d" % w, "btime %d" % b, "winc %d" % rng.randint(-5, 20),
                         "binc %d" % rng.randint(-5, 20), "movestogo %d" % mtg]
                rng.shuffle(parts)
                return "go " + " ".join(parts)
            if c == 3:
                return "go mate %d" % rng.randint(1, 2)
            if c == 4:
                return "go depth %d searchmoves %s" % (rng.randint(1, 3), " ".join(self.texts(pos.legal())[:3]) if pos.game else "e2e4")
            if c == 5:
                return rng.choice(["go nodes %d depth 2" % rng.randint(1, 100000), "go depth 0",
                                   "go nodes 0", "go depth abc"])
            if c == 6:
                t = rng.choice([1, 2, 10, 30, 33])
                if not pos.game:  # the side to move of a garbled text is unknown: give both
                    return "go wtime %d btime %d" % (t, t)
                return "go %s %d" % ("wtime" if white else "btime", t)
            return "go movetime %d wtime 99999999999 btime -99999999999 winc 99999999999" % rng.randint(1, 20)
        if kind == "unbounded":
            return rng.choice(["go", "go nodes 500", "go searchmoves e2e4 depth 3",
                               "go wtime 10000000 btime 10000000", "go movestogo 1 wtime 99999999999 btime 99999999999",
                               "go %s 50" % ("btime" if white else "wtime"), "go mate 50"])
        return rng.choice(["go infinite", "go infinite depth 1", "go infinite movetime 5",
                           "go ponder", "go ponder wtime 100 btime 100 depth 2", "go depth 3 infinite"])

    def check_bestmove(self, line, pos):
        m = BESTMOVE_RE.match(line)
        if not m:
            raise Failure("malformed bestmove line %r" % line)
        move, ponder = m.group(1), m.group(2)
        self.count("bestmove")
        if pos.refused:
            if move != "0000" or ponder:
                raise Failure("%r for a refused position (want bestmove 0000)" % line)
            return
        if pos.unknown:
            if move != "0000" and not MOVE_RE.match(move):
                raise Failure("malformed move in %r" % line)
            return
        legal = pos.legal()
        if not legal:
            if move != "0000" or ponder:
                raise Failure("%r in a position without legal moves (want bestmove 0000)" % line)
            return
        texts = self.texts(legal)
        if move not in texts:
            raise Failure("illegal bestmove %r in %s (UCI_Chess960 %s); legal: %s" % (
                line, pos.describe(), self.chess960, " ".join(texts)))
        if ponder is not None:
            g = pos.game
            after = self.ref.legal(g.fen, g.moves[: pos.ply] + [legal[texts.index(move)][0]])
            if ponder not in self.texts(after):
                raise Failure("illegal ponder move in %r in %s" % (line, pos.describe()))

    def bestmove(self, pos, timeout, what):
        lines = self.engine.until(lambda l: l.startswith("bestmove"), timeout, what)
        self.check_bestmove(lines[-1], pos)

    def count(self, key):
        self.stats[key] = self.stats.get(key, 0) + 1

    # ---- scenarios: each leaves the engine idle with every bestmove line read ----
    def scenario_bounded(self):
        pos = self.set_position()
        cmd = self.go_command(pos, "bounded")
        self.engine.send(cmd)
        self.delay()
        if not (self.rng.random() < 0.3 and self.sync_during_search(pos)):
            self.bestmove(pos, 30 * self.scale, "bestmove after %r" % cmd)
        if self.rng.random() < 0.3:
            # A stop after the bestmove line prints nothing.
            self.engine.send("stop")
            self.sync()
            self.engine.quiet(0.02, "stop after bestmove")

    def scenario_stop(self):
        pos = self.set_position()
        kind = self.rng.choice(["unbounded", "held"])
        cmd = self.go_command(pos, kind)
        self.engine.send(cmd)
        self.delay()
        held = kind == "held" and not pos.refused and not pos.unknown
        reported = False
        if self.rng.random() < 0.5:
            reported = self.sync_during_search(pos)
            if reported and held:
                raise Failure("an infinite or ponder search reported before stop (%r)" % cmd)
        if held:
            self.engine.quiet(0.02, "an infinite or ponder search reported before stop")
        self.engine.send("stop")
        if not reported:
            self.bestmove(pos, 5 * self.scale, "bestmove after stop (%r)" % cmd)

    def scenario_ponderhit(self):
        pos = self.set_position()
        t = self.rng.randint(20, 400)
        cmd = "go ponder wtime %d btime %d" % (t, t)
        self.engine.send(cmd)
        self.delay()
        if not pos.refused and not pos.unknown:
            self.engine.quiet(0.01, "a ponder search reported before ponderhit")
        self.engine.send("ponderhit")
        self.bestmove(pos, 10 * self.scale, "bestmove after ponderhit (%r)" % cmd)

    def playable_position(self):
        """A position that the engine searches, with legal moves."""
        while True:
            pos = self.set_position()
            if not pos.refused and not pos.unknown and pos.legal():
                return pos

    def scenario_two_go(self):
        # A second go during a search, with no position in between, stops it (its bestmove
        # comes) and then runs: one bestmove line per go. The first search is an infinite or
        # ponder one, which cannot end by itself.
        pos = self.playable_position()
        self.engine.send(self.go_command(pos, "held"))
        self.delay()
        kind = self.rng.choice(["bounded", "unbounded", "held"])
        self.engine.send(self.go_command(pos, kind))
        self.bestmove(pos, 5 * self.scale, "bestmove of the first of two go commands")
        self.delay()
        if kind != "bounded":
            self.engine.send("stop")
        self.bestmove(pos, 30 * self.scale, "bestmove of the second of two go commands")
        self.sync()
        self.engine.quiet(0.03, "a third bestmove after two go commands")

    def scenario_new_position_during_search(self):
        pos1 = self.set_position()
        self.engine.send(self.go_command(pos1, self.rng.choice(["unbounded", "held"])))
        self.delay()
        cmd, pos2 = self.random_position()
        self.engine.send(cmd)
        self.position = pos2
        self.engine.send(self.go_command(pos2, "bounded"))
        self.bestmove(pos1, 5 * self.scale, "bestmove of the first search")
        self.bestmove(pos2, 30 * self.scale, "bestmove of the second search")

    def scenario_go_again(self):
        # After a search has reported, a go without a new position searches the same position.
        pos = self.playable_position()
        for _ in range(self.rng.randint(1, 3)):
            self.engine.send(self.go_command(pos, "bounded"))
            self.bestmove(pos, 30 * self.scale, "bestmove of a repeated go")

    def scenario_option(self):
        searching = self.position is not None and self.rng.random() < 0.5
        pos = self.position
        if searching:
            self.engine.send(self.go_command(pos, self.rng.choice(["unbounded", "held"])))
            self.delay()
        value = self.rng.choice(["1", "4", "8", "16", "32", "64", "0", "-5", "abc", "", "4 extra"])
        threads = self.rng.choice(["1", "2", "3", "4", "4", "8", "0", "300", "x", ""])
        cmd = self.rng.choice(["setoption name Hash value %s" % value, "setoption name hash %s" % value,
                               "setoption name Threads value %s" % threads,
                               "setoption name Threads value %s" % threads,
                               "setoption name MultiPV value %s" % self.rng.choice(["1", "2", "3", "300", "0"]),
                               "setoption name Clear Hash", "setoption name Ponder value true",
                               "setoption name Use NNUE value %s" % self.rng.choice(["true", "false"]),
                               "setoption name UCI_ShowWDL value %s" % self.rng.choice(["true", "false"]),
                               "setoption name UCI_LimitStrength value %s" % self.rng.choice(
                                   ["true", "false", "false"]),
                               "setoption name UCI_Elo value %s" % self.rng.choice(
                                   ["1320", "1500", "2200", "2500", "0", "99999", "x"]),
                               "setoption name EvalFile value %s" % self.rng.choice(
                                   ["<empty>", "/nonexistent/net.nnue", "/dev/zero", NET_FILE]),
                               "setoption name SyzygyPath value %s" % self.rng.choice(
                                   [TABLES, TABLES, "<empty>", "/nonexistent", "/dev/null", ":",
                                    "/nonexistent:" + TABLES]),
                               "setoption name SyzygyProbeLimit value %s" % self.rng.choice(
                                   ["0", "3", "4", "7", "9"]),
                               "setoption name SyzygyProbeDepth value %s" % self.rng.choice(
                                   ["1", "4", "100"]),
                               "setoption name Syzygy50MoveRule value %s" % self.rng.choice(
                                   ["true", "false"]),
                               "setoption name Nothing value 3", "setoption nam Hash value 8"])
        if cmd.startswith("setoption nam "):
            cmd = "setoption nam"  # the rest would be commands of their own
        self.engine.send(cmd)
        if searching:
            # An option waits for the search: that search reports first. A refused line changes
            # nothing, so the search goes on until stop.
            words = cmd.split(" ")
            refused = (words[1] != "name" or words[2] == "Nothing" or
                       words[-1] in ("abc", "", "extra", "x"))
            if refused:
                self.engine.send("stop")
            self.bestmove(pos, 5 * self.scale, "bestmove of a search stopped by setoption")
        self.sync()

    def scenario_newgame(self):
        searching = self.position is not None and self.rng.random() < 0.5
        pos = self.position
        if searching:
            self.engine.send(self.go_command(pos, self.rng.choice(["unbounded", "held"])))
            self.delay()
        self.engine.send("ucinewgame")
        if searching:
            self.bestmove(pos, 5 * self.scale, "bestmove of a search stopped by ucinewgame")
        self.position = Position(self.start_game, 0)
        self.sync()
        if self.rng.random() < 0.5:
            self.engine.send(self.go_command(self.position, "bounded"))
            self.bestmove(self.position, 30 * self.scale, "bestmove after ucinewgame")

    def scenario_chatter(self):
        c = self.rng.randrange(5)
        if c == 0:
            self.engine.send("uci")
            lines = self.engine.until(lambda l: l == "uciok", 5 * self.scale, "uciok")
            if lines[-len(UCI_REPLY):] != UCI_REPLY:
                raise Failure("uci reply %r" % lines[-len(UCI_REPLY):])
        elif c == 1:
            word = self.rng.choice(["on", "off"])
            self.engine.send("debug " + word + " isready")
            self.engine.until(lambda l: l == "info string debug mode " + word, 5 * self.scale, "debug reply")
        elif c == 2:
            self.engine.send(self.garbage())
        elif c == 3:
            # stop and ponderhit without a search: no effect, no output.
            self.engine.send(self.rng.choice(["stop", "ponderhit", "stop ponderhit stop"]))
            self.sync()
            self.engine.quiet(0.01, "stop or ponderhit without a search")
        else:
            # Every isready gets its own readyok.
            k = self.rng.randint(2, 6)
            self.engine.send("\n".join(["isready"] * k))
            for _ in range(k):
                self.engine.until(lambda l: l == "readyok", 5 * self.scale, "readyok")
        self.sync()

    def garbage(self):
        rng = self.rng
        n = rng.choice([0, 1, 5, 40, 300, 5000, 40000])
        data = bytes(rng.randrange(256) for _ in range(min(n, 400)))
        data = (data * (n // max(len(data), 1) + 1))[:n] if data else b""
        data = data.replace(b"\n", b" ")
        # No word of the line may be a command: split on every separator and on NUL. (A line
        # longer than the engine's buffer is refused whole.)
        words = re.split(rb"[ \t\r\x00]", data)
        if any(w.decode("latin-1") in COMMAND_WORDS for w in words):
            data = b"garbage " + bytes(c for c in data if c >= 0x80)
        return data

    def scenario_startup_go(self):
        # Right after start-up a go searches the start position.
        self.start_engine()
        pos = Position(self.start_game, 0)
        self.engine.send(self.go_command(pos, "bounded"))
        self.bestmove(pos, 30 * self.scale, "bestmove of a go before any position")
        self.sync()

    def scenario_end(self):
        # quit during a search, or the end of input: the search answers, then status 0.
        pos = self.set_position()
        self.engine.send(self.go_command(pos, "held"))
        self.delay()
        if self.rng.random() < 0.5:
            self.engine.send("quit")
            how = "quit"
        else:
            self.engine.close_input()
            how = "end of input"
        rc = self.engine.wait_exit(10 * self.scale)
        self.engine.reader.join(5)
        rest = []
        while True:
            try:
                _, line = self.engine.lines.get_nowait()
            except queue.Empty:
                break
            if line is not None:
                rest.append(line)
        if rc != 0:
            raise Failure("exit status %d after %s: %s" % (rc, how, self.engine.exit_report()))
        answers = [l for l in rest if l.startswith("bestmove")]
        if len(answers) != 1:
            raise Failure("%d bestmove lines after %s during a held search (want 1)" % (len(answers), how))
        self.check_bestmove(answers[0], pos)
        self.engine = None

    SCENARIOS = [
        ("bounded", scenario_bounded, 30),
        ("stop", scenario_stop, 16),
        ("ponderhit", scenario_ponderhit, 6),
        ("two_go", scenario_two_go, 8),
        ("new_position", scenario_new_position_during_search, 10),
        ("go_again", scenario_go_again, 6),
        ("option", scenario_option, 6),
        ("newgame", scenario_newgame, 4),
        ("chatter", scenario_chatter, 8),
        ("startup_go", scenario_startup_go, 1),
        ("end", scenario_end, 2),
    ]

    def run(self):
        names = [s[0] for s in self.SCENARIOS]
        weights = [s[2] for s in self.SCENARIOS]
        funcs = {s[0]: s[1] for s in self.SCENARIOS}
        t0 = time.monotonic()
        done = 0
        try:
            for i in range(self.args.count):
                if time.monotonic() - t0 > self.args.max_seconds:
                    break
                if self.engine is None:
                    self.start_engine()
                name = self.rng.choices(names, weights)[0]
                self.current = (i, name)
                funcs[name](self)
                self.count("scenario " + name)
                done += 1
            if self.engine is not None:
                self.engine.send("quit")
                rc = self.engine.wait_exit(10 * self.scale)
                if rc != 0:
                    raise Failure("exit status %d after the final quit" % rc)
        except Failure as e:
            print("FAIL in sequence %d (%s), seed %d: %s" % (self.current[0], self.current[1], self.args.seed, e))
            print("last protocol lines (search reports left out):")
            shown = [l for l in self.log if not l.startswith("< info depth")]
            for line in shown[-60:]:
                print("   " + line[:300])
            if self.engine:
                self.engine.kill()
            return 1
        elapsed = time.monotonic() - t0
        print("stress: %d command sequences in %.1f s, seed %d, binary %s: no failure"
              % (done, elapsed, self.args.seed, self.args.bin))
        for k in sorted(self.stats):
            print("   %-24s %d" % (k, self.stats[k]))
        return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--count", type=int, default=2000, help="command sequences to run (default 2000)")
    ap.add_argument("--seed", type=int, default=None, help="random seed (default: from the clock)")
    ap.add_argument("--bin", default=clientlib.quorvin_bin(),
                    help="engine binary (default: $QUORVIN_BIN or build/quorvin)")
    ap.add_argument("--max-seconds", type=float, default=300, help="stop starting sequences after this time")
    ap.add_argument("--threads", type=int, default=4, help="Threads of the engine at its start (default 4)")
    ap.add_argument("--games", type=int, default=30, help="random games from the start position in the pool")
    ap.add_argument("--timeout-scale", type=float, default=1.0, help="multiply every deadline (slow builds)")
    args = ap.parse_args()
    if args.seed is None:
        args.seed = int(time.time()) % 1000000
    if not os.access(args.bin, os.X_OK):
        sys.exit("no engine binary at %s" % args.bin)
    sys.exit(Stress(args).run())


if __name__ == "__main__":
    main()
