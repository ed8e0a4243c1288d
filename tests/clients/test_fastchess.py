"""fastchess's own UCI compliance run: identification, readiness, positions, timed searches with
a scored info line before every bestmove, and the colour of the clock it reads. The games
themselves are scripts/play_games.py's."""
import re
import subprocess


def test_compliance(fastchess_cmd, quorvin_cmd):
    out = subprocess.run(fastchess_cmd + ["--compliance"] + quorvin_cmd, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, universal_newlines=True, timeout=120)
    text = re.sub(r"\x1b\[[0-9;]*m", "", out.stdout)
    failed = [l for l in text.splitlines() if "Failed" in l]
    assert out.returncode == 0 and "Engine passed all compliance checks." in text, failed or text[-2000:]
