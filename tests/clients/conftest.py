"""Fixtures of the client tests: the built engine driven through python-chess, as GUIs,
lichess-bot and analysis scripts drive it.

The tests skip, saying why, when python-chess, stockfish or the engine binary is missing;
with QUORVIN_REQUIRE_CLIENTS=1 (as CI sets it) a missing tool fails them instead.
"""
import logging
import os
import signal
import sys
import threading

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "scripts"))
import clientlib  # noqa: E402

chess = clientlib.import_chess()
WATCHDOG_S = 120  # an engine still busy after this long is killed: a hang fails, never blocks


def missing(reason):
    if os.environ.get("QUORVIN_REQUIRE_CLIENTS") == "1":
        pytest.fail(reason + " (QUORVIN_REQUIRE_CLIENTS=1)", pytrace=False)
    pytest.skip(reason)


@pytest.fixture(scope="session")
def quorvin_cmd():
    if chess is None:
        missing("python-chess not found (../shared/python, or python3 -m venv .venv && "
                ".venv/bin/pip install chess==1.11.2)")
    path = clientlib.quorvin_bin()
    if not os.access(path, os.X_OK):
        missing("no engine binary at %s (build it, or set QUORVIN_BIN)" % path)
    runner = os.environ.get("QUORVIN_RUNNER")
    return ([runner] if runner else []) + [path]


@pytest.fixture(scope="session")
def stockfish_cmd():
    path = clientlib.find_stockfish()
    if not path:
        missing("stockfish not found (apt-get install stockfish)")
    return [path]


@pytest.fixture(autouse=True)
def no_client_warnings(caplog):
    """python-chess logs what it could not make sense of (unexpected output, a bad info field,
    an invalid ponder move) on its chess.engine logger: any such record fails the test."""
    caplog.set_level(logging.WARNING, logger="chess.engine")
    yield
    bad = [r.getMessage() for r in caplog.records if r.name == "chess.engine" and r.levelno >= logging.WARNING]
    assert not bad, "python-chess complained: %s" % bad[:5]


def popen(cmd):
    engine = chess.engine.SimpleEngine.popen_uci(cmd)
    pid = engine.transport.get_pid()
    watchdog = threading.Timer(WATCHDOG_S, lambda: os.kill(pid, signal.SIGKILL))
    watchdog.daemon = True
    watchdog.start()
    return engine, watchdog


@pytest.fixture
def open_engine(quorvin_cmd):
    """Opens engines (quorvin by default) and quits each at the end of the test; the exit
    status of each must be 0."""
    opened = []

    def open_(cmd=None):
        engine, watchdog = popen(cmd or quorvin_cmd)
        opened.append((engine, watchdog, cmd is None))
        return engine

    yield open_
    for engine, watchdog, ours in opened:
        try:
            engine.quit()
            if ours:
                assert engine.returncode.result(timeout=10) == 0
        finally:
            watchdog.cancel()
            engine.close()


@pytest.fixture
def engine(open_engine):
    return open_engine()


@pytest.fixture(scope="session")
def fastchess_cmd():
    path = clientlib.find_fastchess()
    if not path:
        missing("fastchess not found (../shared/bin/fastchess, or set FASTCHESS)")
    return [path]
