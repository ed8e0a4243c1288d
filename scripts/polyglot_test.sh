#!/usr/bin/env bash
# Debian's polyglot (the adapter xboard users run UCI engines through) drives quorvin for
# a few moves of a game: one answer to a user move, then the engine plays both sides.
# Every request must be answered with a legal "move" within the deadline.
#   scripts/polyglot_test.sh [path/to/quorvin] [engine moves]
set -euo pipefail
cd "$(dirname "$0")/.."
engine=$(realpath "${1:-build/quorvin}")
moves=${2:-8}
polyglot=$(command -v polyglot || echo /usr/games/polyglot)
[ -x "$polyglot" ] || { echo "polyglot not found (Debian package polyglot)" >&2; exit 2; }
[ -x "$engine" ] || { echo "engine not found: $engine" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/quorvin.ini" <<EOF
[PolyGlot]
EngineCommand = $engine
EngineDir = $work
Book = false
Log = false
[Engine]
Hash = 16
EOF

cd "$work"
coproc PG { exec "$polyglot" quorvin.ini 2>&1; }
exec 3>&"${PG[1]}" 4<&"${PG[0]}"

fail() { echo "polyglot test: $*" >&2; kill "$PG_PID" 2>/dev/null || true; exit 1; }

# Reads polyglot's output until a line matching $1; the matching line is left in $line.
# Each line must come within $2 seconds.
await() {
  while IFS= read -r -t "$2" line <&4; do
    line=${line%$'\r'}
    case "$line" in
      *[Ii]llegal*|*[Ee]rror*|tellusererror*) fail "polyglot says: $line" ;;
    esac
    [[ "$line" =~ $1 ]] && return 0
  done
  fail "no line matching '$1' within $2 s"
}

echo xboard >&3
echo "protover 2" >&3
await '^feature .*done=1' 20
echo new >&3
played=()
# Five seconds on each clock (time and otim are in centiseconds): about 0.15 s per move.
echo "time 500" >&3
echo "otim 500" >&3
echo "usermove e2e4" >&3
await '^move ' 30
played+=("${line#move }")
for ((i = 1; i < moves; i++)); do
  echo "time 500" >&3
  echo "otim 500" >&3
  echo go >&3
  await '^move ' 30
  played+=("${line#move }")
done
echo quit >&3
exec 3>&-
status=0
wait "$PG_PID" || status=$?
[ "$status" -eq 0 ] || fail "polyglot exited with status $status"
echo "polyglot test: quorvin answered ${#played[@]} requests: e2e4 ${played[*]}"
