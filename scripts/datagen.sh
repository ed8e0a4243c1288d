#!/usr/bin/env bash
# Self-play training data for the evaluation, in shards under .cache/datagen (ignored by git).
# Each shard is one `quorvin-tools datagen` run with its own seed, so shards never repeat a game;
# a shard is written under a temporary name and renamed once complete, and a shard already
# there is skipped, so the script can be stopped at any time and started again to go on.
#
#   scripts/datagen.sh [FIRST_SEED [SHARDS]]      (defaults 1 and 1000)
#
# Environment: GAMES per shard (5000), NODES per move (6000), THREADS (nproc - 1),
# TOOLS (build/quorvin-tools, copied so that a rebuild does not disturb the run), OUT.
# It runs at the lowest priority (nice 19): it takes only the cores nothing else wants.
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:-1}
shards=${2:-1000}
games=${GAMES:-5000}
nodes=${NODES:-6000}
threads=${THREADS:-$(($(nproc) > 1 ? $(nproc) - 1 : 1))}
out=${OUT:-.cache/datagen}
mkdir -p "$out"
tools="$out/quorvin-tools.$$"
cp "${TOOLS:-build/quorvin-tools}" "$tools"
trap 'rm -f "$tools"' EXIT
for ((seed = first; seed < first + shards; ++seed)); do
  shard="$out/shard-$seed-n$nodes-g$games.txt"
  [ -e "$shard" ] && continue
  echo "datagen.sh: shard $shard ($(date -u +%H:%M:%S))"
  nice -n 19 "$tools" datagen "$shard.part" --games "$games" --threads "$threads" \
    --nodes "$nodes" --seed "$seed" --openings tests/data/openings-8ply.epd
  mv "$shard.part" "$shard"
done
