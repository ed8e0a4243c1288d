#!/usr/bin/env bash
# Builds the engine for armhf and i686 with Debian's cross compilers and runs the whole
# test binary under qemu-user. Usage: scripts/cross_test.sh [armhf|i686]...
set -euo pipefail
cd "$(dirname "$0")/.."
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(armhf i686)
jobs=$(nproc 2>/dev/null || echo 2)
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
done
