#!/usr/bin/env bash
# Sequential probability ratio test of two builds with fastchess, for every change that alters
# the search or the evaluation. BASE and NEW are engine binaries (for example the build of main
# and the build of the branch). Games start from the balanced 8-ply openings of
# tests/data/openings-8ply.epd, each opening played with both colours; fastchess stops as soon as
# the test decides, and prints the pentanomial counts (Ptnml) with each report.
#
# Usage: scripts/sprt.sh [--gain] BASE NEW
#   default  non-regression bounds elo0=-5 elo1=0, for mends that are not meant to gain
#   --gain   gain bounds elo0=0 elo1=5, for improvements
# Environment: TC (default 8+0.08), HASH (16), CONCURRENCY (cores - 1, at most 4),
#   ROUNDS (20000 game pairs at most), PGN (file for the games, default sprt-DATE.pgn),
#   FASTCHESS (default ../shared/bin/fastchess), BASE_OPTION and NEW_OPTION (one UCI option
#   for that side as NAME=VALUE, e.g. BASE_OPTION="Use NNUE=false" to test one binary against
#   itself with an option changed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
elo0=-5 elo1=0
if [ "${1:-}" = --gain ]; then
  elo0=0 elo1=5
  shift
fi
if [ $# -ne 2 ]; then
  sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
base=$(realpath "$1") new=$(realpath "$2")
for e in "$base" "$new"; do
  [ -x "$e" ] || { echo "not an executable: $e" >&2; exit 2; }
done
fastchess=${FASTCHESS:-${QUORVIN_SHARED:-$(dirname "$root")/shared}/bin/fastchess}
[ -x "$fastchess" ] || { echo "fastchess not found at $fastchess (set FASTCHESS)" >&2; exit 2; }
cores=$(nproc 2>/dev/null || echo 2)
concurrency=${CONCURRENCY:-$(( cores > 5 ? 4 : (cores > 1 ? cores - 1 : 1) ))}
pgn=${PGN:-sprt-$(date +%Y%m%d-%H%M%S).pgn}

base_option=() new_option=()
[ -n "${BASE_OPTION:-}" ] && base_option=("option.$BASE_OPTION")
[ -n "${NEW_OPTION:-}" ] && new_option=("option.$NEW_OPTION")

echo "sprt: elo0=$elo0 elo1=$elo1, tc ${TC:-8+0.08}, concurrency $concurrency, games to $pgn"
exec "$fastchess" \
  -engine cmd="$new" name=new "${new_option[@]}" -engine cmd="$base" name=base "${base_option[@]}" \
  -each proto=uci tc="${TC:-8+0.08}" option.Hash="${HASH:-16}" \
  -openings file="$root/tests/data/openings-8ply.epd" format=epd order=random \
  -games 2 -repeat -rounds "${ROUNDS:-20000}" -concurrency "$concurrency" \
  -sprt elo0=$elo0 elo1=$elo1 alpha=0.05 beta=0.05 -report penta=true \
  -recover -pgnout file="$pgn"
