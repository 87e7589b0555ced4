#!/usr/bin/env bash
# Runs every benchmark program of a build folder, one after another. A program that
# fails does not stop the others; the run names the failures at the end and exits 1.
# Each program's time and the whole run's are printed, so a slow one shows.
set -uo pipefail
BUILD="${1:-build-bench}"
export QT_QPA_PLATFORM=offscreen VELMO_AUDIO=null
# A private runtime folder when the session has none (a console, CI): the player's lock,
# its control socket and Qt want one, and must not share /tmp with other users.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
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
