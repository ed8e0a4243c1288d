#!/usr/bin/env bash
# Self-play training data for the learned evaluation: binary shards (the 32-byte records of
# tools/training_data.h) under .cache/data, ignored by git. Each shard is one seed of
# `quorvin-tools datagen`, so shards never repeat a game; datagen writes a shard under a
# temporary name, renames it once complete and skips seeds that already have one, so the
# script can be stopped at any time and started again to go on.
#
#   scripts/datagen.sh [FIRST_SEED [SHARDS]]      (defaults: see below, and 1000)
#
# FIRST_SEED defaults to one past the highest seed among the shards in OUT and the text
# shards of the older format in .cache/datagen (which `quorvin-tools convert` turns into
# shards of OUT): binary and text shards share one seed space.
# Environment: GAMES per shard (5000), NODES per move (6000), THREADS (nproc - 1),
# TOOLS (build/quorvin-tools, copied so that a rebuild does not disturb the run), OUT.
# It runs at the lowest priority (nice 19): it takes only the cores nothing else wants.
set -euo pipefail
cd "$(dirname "$0")/.."
games=${GAMES:-5000}
nodes=${NODES:-6000}
threads=${THREADS:-$(($(nproc) > 1 ? $(nproc) - 1 : 1))}
out=${OUT:-.cache/data}
mkdir -p "$out"
first=${1:-}
if [ -z "$first" ]; then
  first=1
  for f in "$out"/shard-*.bin .cache/datagen/shard-*.txt; do
    [ -e "$f" ] || continue
    seed=${f##*/shard-}
    seed=${seed%%-*}
    case "$seed" in '' | *[!0-9]*) continue ;; esac
    [ "$seed" -ge "$first" ] && first=$((seed + 1))
  done
fi
shards=${2:-1000}
tools="$out/quorvin-tools.$$"
cp "${TOOLS:-build/quorvin-tools}" "$tools"
trap 'rm -f "$tools"' EXIT
echo "datagen.sh: $shards shards from seed $first into $out ($(date -u +%H:%M:%S))"
nice -n 19 "$tools" datagen "$out" --seed "$first" --shards "$shards" --games "$games" \
  --threads "$threads" --nodes "$nodes" --openings tests/data/openings-8ply.epd
