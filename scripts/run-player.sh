#!/usr/bin/env bash
# Starts the built player. Without a display it starts a virtual one (Xvfb) and says so.
set -euo pipefail
BIN="${1:-build/bin/velmo}"
shift || true
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-player: no display found; starting the player on a virtual display (Xvfb :99)."
  echo "run-player: take a look with: DISPLAY=:99 import -window root shot.png"
  exec xvfb-run -n 99 -s "-screen 0 1280x800x24" "$BIN" "$@"
fi
exec "$BIN" "$@"
