#!/usr/bin/env bash
# Tunes the evaluation from scratch: self-play data from quorvin-tools datagen, then
# quorvin-tools tune on it, both with fixed seeds, saying how long each took. The tuned
# eval/param_list.h and eval/pst_tables.cpp land in $WORK/tuned; copy them into eval/ to use them.
# Settings through the environment (defaults in brackets): GAMES [6000], NODES [8000] per
# move, THREADS [3], SEED [1], EPOCHS [60], BATCH [16384], RATE [0.5], RESULT_WEIGHT [0.5] (the
# share of the game result in the target, the rest the search score), MIN_POSITIONS [4000]
# (weights counted in fewer positions stay as they are), FILE_SYMMETRY [1] (mirrored files of
# the piece-square tables move alike), WORK [/tmp/quorvin-tune], TOOLS [build/quorvin-tools].
set -euo pipefail
cd "$(dirname "$0")/.."
TOOLS=${TOOLS:-build/quorvin-tools}
GAMES=${GAMES:-6000}
NODES=${NODES:-8000}
THREADS=${THREADS:-3}
SEED=${SEED:-1}
EPOCHS=${EPOCHS:-60}
BATCH=${BATCH:-16384}
RATE=${RATE:-0.5}
RESULT_WEIGHT=${RESULT_WEIGHT:-0.5}
MIN_POSITIONS=${MIN_POSITIONS:-4000}
FILE_SYMMETRY=${FILE_SYMMETRY:-1}
WORK=${WORK:-${TMPDIR:-/tmp}/quorvin-tune}
mkdir -p "$WORK/tuned"

start=$(date +%s)
"$TOOLS" datagen "$WORK/data.txt" --games "$GAMES" --nodes "$NODES" --threads "$THREADS" \
  --seed "$SEED" --openings tests/data/openings-8ply.epd
generated=$(date +%s)
echo "tune.sh: datagen took $((generated - start)) s, $(wc -l <"$WORK/data.txt") positions"
"$TOOLS" tune "$WORK/data.txt" --epochs "$EPOCHS" --batch "$BATCH" --threads "$THREADS" \
  --rate "$RATE" --result-weight "$RESULT_WEIGHT" --min-positions "$MIN_POSITIONS" \
  --file-symmetry "$FILE_SYMMETRY" --seed "$SEED" --out "$WORK/tuned"
echo "tune.sh: tune took $(($(date +%s) - generated)) s; the tuned sources are in $WORK/tuned"
