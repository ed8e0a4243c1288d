#!/usr/bin/env bash
# Sanitizer runs. `address`: builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test binary (unit and end-to-end tests; the end-to-end tests start the instrumented
# quorvin of the same build). `thread`: builds with ThreadSanitizer and runs the threading and
# protocol tests. Both then run the protocol stress test (scripts/stress.py) on the instrumented
# engine. Fails on any failing test and on any sanitizer report, also one made by a child
# process: AddressSanitizer, LeakSanitizer and ThreadSanitizer reports are written to log files
# that are checked at the end; an undefined-behaviour report (which the combined ASan+UBSan
# runtime writes to standard error only) ends its process at once with status 87, which the
# end-to-end tests and the stress test see as a dead engine or a non-zero exit status.
#
# Usage: scripts/sanitize.sh [address|thread]...     (default: both)
# Environment:
#   SANITIZE_BUILD_PREFIX  build directories are PREFIX-asan and PREFIX-tsan (default: build)
#   JOBS                   parallel build jobs (default: nproc)
#   TSAN_FILTER            gtest filter of the ThreadSanitizer run
#   GTEST_EXTRA            extra arguments for the test binary (for example --gtest_filter=...)
#   STRESS_COUNT           command sequences of scripts/stress.py on each instrumented engine
#                          (default 300; 0 skips it)
set -euo pipefail
cd "$(dirname "$0")/.."

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(address thread)
prefix=${SANITIZE_BUILD_PREFIX:-build}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
stress_count=${STRESS_COUNT:-300}
# Threading and protocol tests: everything that starts the engine binary or a second thread.
tsan_filter=${TSAN_FILTER:-'UciLoop.*:BadInput.*:Commands.*:Go*:Position*:LogDir.*:*Robustness.*:*Thread*:Datagen.*:BinaryDatagen.*:Trainer.*:EvalFile*:TablebaseSearch.*:SyzygyProcess.*'}

reports=$(mktemp -d /tmp/quorvin-sanitize.XXXXXX)
trap 'rm -rf "$reports"' EXIT

# Every report goes to $reports/KIND.PID and ends the process that made it with a non-zero status.
common="halt_on_error=1:print_stacktrace=1:log_exe_name=1"
export ASAN_OPTIONS="$common:exitcode=86:abort_on_error=0:detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1:check_initialization_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="$common:exitcode=87:log_path=$reports/ubsan"
export LSAN_OPTIONS="exitcode=88:log_path=$reports/lsan:suppressions=$PWD/scripts/lsan_suppressions.txt:print_suppressions=0"
export TSAN_OPTIONS="$common:exitcode=89:second_deadlock_stack=1:log_path=$reports/tsan"

check_reports() {
  local found=0 f
  for f in "$reports"/*; do
    [ -e "$f" ] || continue
    found=1
    echo "==== sanitizer report: $f"
    cat "$f"
  done
  return $found
}

status=0
for kind in "${kinds[@]}"; do
  case "$kind" in
    address) dir=$prefix-asan ;;
    thread) dir=$prefix-tsan ;;
    *) echo "unknown sanitizer kind: $kind (address or thread)" >&2; exit 2 ;;
  esac
  echo "== $kind: configure and build in $dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIN_SANITIZE="$kind" >/dev/null
  cmake --build "$dir" -j "$jobs"
  args=()
  [ "$kind" = thread ] && args+=("--gtest_filter=$tsan_filter")
  # shellcheck disable=SC2206
  [ -n "${GTEST_EXTRA:-}" ] && args+=(${GTEST_EXTRA})
  echo "== $kind: $dir/quorvin_tests ${args[*]}"
  start=$(date +%s)
  rc=0
  QUORVIN_BIN="$PWD/$dir/quorvin" QUORVIN_TOOLS_BIN="$PWD/$dir/quorvin-tools" \
    "$dir/quorvin_tests" "${args[@]}" || rc=$?
  echo "== $kind: test binary exit status $rc after $(( $(date +%s) - start )) s"
  [ $rc -eq 0 ] || status=1
  if [ "$stress_count" -gt 0 ]; then
    echo "== $kind: stress test, $stress_count sequences, on $dir/quorvin"
    start=$(date +%s)
    rc=0
    python3 scripts/stress.py --bin "$dir/quorvin" --count "$stress_count" --seed "${STRESS_SEED:-1}" \
      --timeout-scale 4 --max-seconds 300 || rc=$?
    echo "== $kind: stress exit status $rc after $(( $(date +%s) - start )) s"
    [ $rc -eq 0 ] || status=1
  fi
  if ! check_reports; then
    echo "== $kind: sanitizer reports found"
    status=1
  fi
  rm -f "$reports"/*
done
if [ $status -ne 0 ]; then
  echo "== sanitize: FAILED"
else
  echo "== sanitize: clean"
fi
exit $status
