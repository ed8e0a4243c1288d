#!/usr/bin/env bash
# Builds the two other configurations that users and developers rely on and runs the test
# binary of each: without the developer tools and log file, and with invariant checks.
# $JOBS sets the build parallelism (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
run() {
  local dir=$1
  shift
  echo "== $dir: $*"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure
}
run build-notools -DQUORVIN_TOOLS=OFF
if [ -e build-notools/quorvin-tools ]; then
  echo "FAIL: quorvin-tools was built with QUORVIN_TOOLS=OFF" >&2
  exit 1
fi
run build-checks -DQUORVIN_CHECKS=ON
