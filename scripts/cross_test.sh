#!/usr/bin/env bash
# Checks the bench signature (the node count of a fixed-depth bench) of the native build and of
# armhf and i686 builds made with Debian's cross compilers against the counts kept in
# tools/bench_signature.txt, and runs the whole test binary of each cross build under qemu-user.
#
# Usage: scripts/cross_test.sh [native|armhf|i686]...   (default: native armhf i686)
#        scripts/cross_test.sh update                    rewrites the file from the native build
#                                                        (and the figure README.md quotes)
# The native build is taken from $NATIVE_BUILD (default: build), built if missing. The native
# build checks every depth of the file; the cross builds those up to $CROSS_MAX_DEPTH (default 7),
# which keeps the emulated runs short. $JOBS sets the build parallelism (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(native armhf i686)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cross_max_depth=${CROSS_MAX_DEPTH:-7}
native=${NATIVE_BUILD:-build}
file=tools/bench_signature.txt
[ -x "$native/quorvin-tools" ] || { cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build "$native" -j "$jobs"; }
signature() { local depth=$1; shift; "$@" bench "$depth" | sed -n 's/^Nodes searched  : //p'; }
# "depth count" lines of the file, comments and blank lines left out.
expected_lines() { grep -Ev '^[[:space:]]*(#|$)' "$file"; }

if [ "${targets[0]}" = update ]; then
  tmp=$(mktemp)
  grep -E '^[[:space:]]*#' "$file" > "$tmp"
  while read -r depth _; do
    echo "$depth $(signature "$depth" "$native/quorvin-tools")" >> "$tmp"
  done < <(expected_lines)
  mv "$tmp" "$file"
  cat "$file"
  scripts/readme_bench.sh update  # the figure README.md quotes
  exit 0
fi

status=0
# check NAME MAXDEPTH COMMAND...: compares the bench at each depth of the file up to MAXDEPTH.
check() {
  local name=$1 max=$2; shift 2
  local depth want got
  while read -r depth want; do
    [ "$depth" -le "$max" ] || continue
    got=$(signature "$depth" "$@")
    echo "== $name bench $depth signature: $got (expected $want)"
    if [ "$got" != "$want" ]; then
      echo "FAIL: $name bench $depth signature $got differs from $want in $file" >&2
      status=1
    fi
  done < <(expected_lines)
}

for t in "${targets[@]}"; do
  case "$t" in
    native) check x86-64 999 "$native/quorvin-tools"; continue ;;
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
  check "$t" "$cross_max_depth" "$emu" "$dir/quorvin-tools"
done
exit $status
