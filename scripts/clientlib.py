"""What the test scripts and tests/clients share: where the outside tools are, and one raw UCI
pipe for what a real client never sends (garbage, malformed options, `go perft`).

Everything a GUI would do goes through python-chess (`chess.engine`); this pipe is for protocol
abuse and for commands outside the protocol.

Paths, each with an environment override:
  QUORVIN_BIN        the engine (default build/quorvin of this repo)
  QUORVIN_SHARED     the shared tools folder (default ../shared beside the repo)
  PYTHONPATH         python-chess, if it is already importable it is used as it is;
                     otherwise QUORVIN_SHARED/python, then the site-packages of a virtual
                     environment .venv in the repo (python3 -m venv .venv &&
                     .venv/bin/pip install chess==1.11.2) is put on sys.path
  FASTCHESS          fastchess (default QUORVIN_SHARED/bin/fastchess)
  STOCKFISH          Debian's stockfish (default: on PATH, else /usr/games/stockfish)
"""
import glob
import os
import queue
import shlex
import shutil
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def shared_dir():
    return os.environ.get("QUORVIN_SHARED") or os.path.join(os.path.dirname(ROOT), "shared")


def quorvin_bin():
    return os.environ.get("QUORVIN_BIN") or os.path.join(ROOT, "build", "quorvin")


def _executable(path):
    return path if path and os.path.isfile(path) and os.access(path, os.X_OK) else None


def find_stockfish():
    return (_executable(os.environ.get("STOCKFISH")) or shutil.which("stockfish")
            or _executable("/usr/games/stockfish"))


def find_fastchess():
    return (_executable(os.environ.get("FASTCHESS"))
            or _executable(os.path.join(shared_dir(), "bin", "fastchess")) or shutil.which("fastchess"))


def chess_folders():
    """Where python-chess is looked for when it is not importable as it is: the shared tools,
    then the repo's .venv (python-chess is pure Python: any python3 of the venv will do, this
    interpreter's version first)."""
    own = os.path.join(ROOT, ".venv", "lib", "python%d.%d" % sys.version_info[:2], "site-packages")
    venv = [own] + sorted(set(glob.glob(os.path.join(ROOT, ".venv", "lib", "python3*", "site-packages"))) - {own})
    return [os.path.join(shared_dir(), "python")] + venv


def import_chess():
    """python-chess's `chess` module (with `chess.engine` and `chess.pgn` loaded), or None."""
    try:
        import chess  # noqa: F401
    except ImportError:
        for folder in chess_folders():
            if not os.path.isdir(os.path.join(folder, "chess")):
                continue
            sys.path.insert(0, folder)
            try:
                import chess  # noqa: F401
                break
            except ImportError:
                sys.path.remove(folder)
        else:
            return None
    import chess.engine  # noqa: F401
    import chess.pgn  # noqa: F401
    return chess


def require_chess():
    chess = import_chess()
    if chess is None:
        sys.exit("python-chess not found in %s nor on PYTHONPATH: python3 -m venv .venv && "
                 ".venv/bin/pip install chess==1.11.2" % " or ".join(chess_folders()[:2]))
    return chess


class Failure(Exception):
    pass


class RawUci:
    """An engine on pipes, bytes in and lines out; a reader thread queues the output so that
    every wait has a deadline. `log`, when given, receives every line sent and read."""

    def __init__(self, cmd, log=None, preexec_fn=None, stderr=subprocess.DEVNULL):
        self.log = log if log is not None else []
        self.proc = subprocess.Popen(cmd if isinstance(cmd, list) else [cmd], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=stderr, bufsize=0,
                                     preexec_fn=preexec_fn)
        self.pid = self.proc.pid
        self.lines = queue.Queue()
        self.ended = False
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("latin-1").rstrip("\r\n")
            self.log.append("< " + line)
            self.lines.put((time.perf_counter(), line))
        self.lines.put((time.perf_counter(), None))

    def send(self, data):
        if isinstance(data, str):
            data = data.encode("latin-1")
        self.log.append("> " + data.decode("latin-1"))
        try:
            self.proc.stdin.write(data + b"\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise Failure("the engine closed its input: " + self.exit_report())

    def next_line(self, timeout):
        """(arrival time, line), None at the deadline; raises Failure when the output ended."""
        if self.ended:
            raise Failure("the engine's output ended: " + self.exit_report())
        try:
            item = self.lines.get(timeout=max(timeout, 0))
        except queue.Empty:
            return None
        if item[1] is None:
            self.ended = True
            try:
                self.proc.wait(timeout=1)
            except subprocess.TimeoutExpired:
                pass
            raise Failure("the engine's output ended: " + self.exit_report())
        return item

    def exit_report(self):
        return "exit status %s" % self.proc.poll()

    def until(self, pred, timeout, what="a reply", refuse=None):
        """Lines up to and including the first for which pred holds; Failure at the deadline or
        on a line for which refuse holds first."""
        end = time.perf_counter() + timeout
        seen = []
        while True:
            item = self.next_line(end - time.perf_counter())
            if item is None:
                raise Failure("no %s within %.1f s; last lines %r" % (what, timeout, seen[-5:]))
            seen.append(item[1])
            if pred(item[1]):
                self.last_time = item[0]
                return seen
            if refuse is not None and refuse(item[1]):
                raise Failure("unexpected %r while waiting for %s" % (item[1], what))

    def sync(self, timeout=10):
        self.send("isready")
        return self.until(lambda l: l == "readyok", timeout, "readyok")

    def close_input(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass

    def quit(self, timeout=10):
        """Sends quit and answers the exit status."""
        try:
            self.send("quit")
        except Failure:
            pass
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the engine did not end within %.1f s of quit" % timeout)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def perft_divide(sf, fen, depth, timeout=600):
    """Stockfish's `go perft DEPTH` of a FEN: {move: count} and the total."""
    sf.send("position fen " + fen)
    sf.send("go perft %d" % depth)
    lines = sf.until(lambda l: l.startswith("Nodes searched"), timeout, "perft of " + fen)
    counts = {}
    for line in lines[:-1]:
        move, sep, n = line.partition(": ")
        if sep and n.strip().isdigit():
            counts[move.strip()] = int(n)
    return counts, int(lines[-1].split(":")[1])


def start_stockfish(path=None):
    sf = RawUci([path or find_stockfish()])
    sf.send("uci")
    sf.until(lambda l: l == "uciok", 20, "uciok from stockfish")
    return sf


def tools_divide(tools, fen, depth, chess960=False):
    """`quorvin-tools divide` of fen (QUORVIN_RUNNER in front, e.g. qemu): (move -> count, None),
    or (None, the error text) when the tool fails."""
    runner = shlex.split(os.environ.get("QUORVIN_RUNNER", ""))
    cmd = runner + [tools, "divide"] + (["--chess960"] if chess960 else []) + [str(depth), fen]
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         universal_newlines=True)
    if out.returncode != 0:
        return None, out.stderr.strip()
    counts = {}
    for line in out.stdout.splitlines():
        if ": " in line and not line.startswith("Nodes"):
            mv, n = line.split(": ")
            counts[mv] = int(n)
    return counts, None
