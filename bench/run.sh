#!/usr/bin/env bash
# Runs every benchmark program of a build folder, one after another. A program that
# fails does not stop the others; the run names the failures at the end and exits 1.
set -uo pipefail
BUILD="${1:-build-bench}"
export QT_QPA_PLATFORM=offscreen VELMO_AUDIO=null
failed=()
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 "${@:2}" || failed+=("$(basename "$b")")
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "bench: failed: ${failed[*]}"
  exit 1
fi
