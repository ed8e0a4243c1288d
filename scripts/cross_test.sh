#!/usr/bin/env bash
# Builds the engine for armhf and i686 with Debian's cross compilers, runs the whole test
# binary under qemu-user, and compares the bench signature (the node count of a fixed-depth
# bench) of each build with the native one. Usage: scripts/cross_test.sh [armhf|i686]...
# The native build is taken from $NATIVE_BUILD (default: build), built if missing.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(armhf i686)
jobs=$(nproc 2>/dev/null || echo 2)
bench_depth=${BENCH_DEPTH:-7}
native=${NATIVE_BUILD:-build}
[ -x "$native/quorvin-tools" ] || { cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build "$native" -j "$jobs"; }
signature() { "$@" bench "$bench_depth" | sed -n 's/^Nodes searched  : //p'; }
expected=$(signature "$native/quorvin-tools")
echo "== x86-64 bench $bench_depth signature: $expected"
[ -n "$expected" ] || { echo "FAIL: the native bench printed no signature" >&2; exit 1; }
status=0
for t in "${targets[@]}"; do
  case "$t" in
    armhf) emu=qemu-arm ;;
    i686) emu=qemu-i386 ;;
    *) echo "unknown target $t" >&2; exit 2 ;;
  esac
  dir=build-$t
  echo "== $t: configure and build in $dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/$t.cmake -DQUORVIN_STATIC=ON >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $t: test binary under $emu"
  QUORVIN_RUNNER=$emu "$emu" "$dir/quorvin_tests"
  got=$(signature "$emu" "$dir/quorvin-tools")
  echo "== $t bench $bench_depth signature: $got"
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $t bench signature $got differs from x86-64 $expected" >&2
    status=1
  fi
done
exit $status
