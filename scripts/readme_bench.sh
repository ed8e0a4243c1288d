#!/usr/bin/env bash
# The bench figure that README.md quotes ("Nodes searched  : N" lines) against the depth-10
# signature kept in tools/bench_signature.txt, the one place it comes from.
#
# Usage: scripts/readme_bench.sh          fails (status 1) when a quoted figure differs, or none
#        scripts/readme_bench.sh update   rewrites the quoted figures from the signature file
set -euo pipefail
cd "$(dirname "$0")/.."
file=tools/bench_signature.txt
readme=README.md
want=$(awk '$1 == "10" { print $2 }' "$file")
[ -n "$want" ] || { echo "FAIL: no depth-10 signature in $file" >&2; exit 1; }
pattern='^Nodes searched  : '
if [ "${1:-}" = update ]; then
  sed -i "s/${pattern}[0-9][0-9]*\$/Nodes searched  : $want/" "$readme"
fi
quoted=$(grep -c "$pattern" "$readme" || true)
wrong=$(grep "$pattern" "$readme" | grep -vx "Nodes searched  : $want" | sed 's/.*: //' | tr '\n' ' ' || true)
if [ "$quoted" -eq 0 ] || [ -n "$wrong" ]; then
  echo "FAIL: $readme quotes ${wrong:-no bench figure }where $file gives $want" \
       "(scripts/readme_bench.sh update rewrites it)" >&2
  exit 1
fi
echo "== $readme quotes the bench signature $want ($quoted times)"
