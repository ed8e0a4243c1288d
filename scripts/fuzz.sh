#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer, UndefinedBehaviorSanitizer
# and the invariant checks, then runs each target for a bounded time, starting from its seed corpus
# tests/fuzz/corpus/TARGET (never written to: new inputs go to a scratch directory). Fails on any
# crash, leak, timeout, out-of-memory or sanitizer report; the input that caused it is kept as
# BUILD/artifacts/TARGET-crash-... (replay with: BUILD/TARGET ARTIFACT).
#
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]]      SECONDS per target, default 60
# Environment: FUZZ_BUILD (build directory, default build-fuzz), FUZZ_JOBS (parallel fuzzing
# processes per target, default 1), FUZZ_KEEP_CORPUS (directory that keeps the grown corpora),
# JOBS (parallel build jobs, default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-60}
shift || true
case "$seconds" in
  ''|*[!0-9]*) echo "usage: $0 [SECONDS [TARGET...]]" >&2; exit 2 ;;
esac
dir=${FUZZ_BUILD:-build-fuzz}
case "$dir" in /*) ;; *) dir=$root/$dir ;; esac
fuzz_jobs=${FUZZ_JOBS:-1}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in tests/fuzz/*.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi

echo "== fuzz: configure and build in $dir"
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVIN_FUZZ=ON -DQUORVIN_SANITIZE=address -DQUORVIN_CHECKS=ON -DQUORVIN_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:print_stacktrace=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan_suppressions.txt:print_suppressions=0"
artifacts=$dir/artifacts
mkdir -p "$artifacts"
scratch=$(mktemp -d /tmp/quorvin-fuzz.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# The targets run inside $scratch: there "syzygy" (the name fuzz_uci's seeds give SyzygyPath)
# is the shared Syzygy tables, when they are beside the repo.
shared_tables=${QUORVIN_SHARED:-$root/../shared}/data/syzygy
[ -d "$shared_tables" ] && ln -s "$shared_tables" "$scratch/syzygy"

status=0
summary=()
for t in "${targets[@]}"; do
  seeds=$root/tests/fuzz/corpus/$t
  work=$scratch/corpus-$t
  if [ -n "${FUZZ_KEEP_CORPUS:-}" ]; then
    mkdir -p "$FUZZ_KEEP_CORPUS/$t"
    work=$(cd "$FUZZ_KEEP_CORPUS/$t" && pwd)
  fi
  mkdir -p "$work"
  dicts=()
  [ -f "$root/tests/fuzz/$t.dict" ] && dicts=("-dict=$root/tests/fuzz/$t.dict")
  corpora=("$work")
  [ -d "$seeds" ] && corpora+=("$seeds")
  echo "== fuzz: $t for $seconds s"
  parallel=()
  [ "$fuzz_jobs" -gt 1 ] && parallel=(-jobs="$fuzz_jobs" -workers="$fuzz_jobs")
  rc=0
  # Parallel jobs write their logs as fuzz-N.log into the working directory: run inside $scratch.
  (cd "$scratch" && exec "$dir/$t" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=2560 -max_len=8192 -print_final_stats=1 "${parallel[@]}" \
    -artifact_prefix="$artifacts/$t-" "${dicts[@]}" \
    "${corpora[@]}") >"$scratch/$t.log" 2>&1 || rc=$?
  for f in "$scratch"/fuzz-[0-9]*.log; do
    [ -e "$f" ] || continue
    cat "$f" >>"$scratch/$t.log"
    rm -f "$f"
  done
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$t.log" |
    awk '{ s += $2 } END { print s + 0 }')
  if [ $rc -ne 0 ] || grep -q -E '^==[0-9]+==ERROR|runtime error:|ERROR: libFuzzer|SUMMARY: ' "$scratch/$t.log"; then
    status=1
    echo "== fuzz: $t FAILED (exit status $rc); log follows"
    tail -n 80 "$scratch/$t.log"
    summary+=("$t: FAILED after $execs inputs")
  else
    summary+=("$t: $execs inputs, no report")
  fi
done
echo "== fuzz summary ($seconds s per target)"
printf '   %s\n' "${summary[@]}"
exit $status
