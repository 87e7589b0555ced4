#!/usr/bin/env bash
# Runs every benchmark program of a build folder, one after another. A program that
# fails does not stop the others; the run names the failures at the end and exits 1.
# Each program's time and the whole run's are printed, so a slow one shows.
set -uo pipefail
BUILD="${1:-build-bench}"
export QT_QPA_PLATFORM=offscreen VELMO_AUDIO=null
failed=()
started=$SECONDS
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  began=$SECONDS
  "$b" --benchmark_min_time=0.2 "${@:2}" || failed+=("$(basename "$b")")
  echo "== $(basename "$b"): $((SECONDS - began)) s"
done
echo "bench: all programs in $((SECONDS - started)) s"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "bench: failed: ${failed[*]}"
  exit 1
fi
