#!/usr/bin/env bash
# Starts the built player. Beside it, when velmo-server was built and VELMO_SERVER is not
# set already, it starts the product web server on a free local port with the demo
# catalogue (made on the first run in the data folder), points the player at it and
# stops it when the player exits. Without a display the player runs on a virtual one
# (Xvfb), and the script prints the command that takes a screenshot of it.
#   scripts/run-player.sh [build/bin/velmo] [player arguments...]
#   VELMO_NO_SERVER=1 scripts/run-player.sh    the player alone
set -euo pipefail
BIN="${1:-build/bin/velmo}"
shift || true
SERVER_BIN="$(dirname "$BIN")/velmo-server"
DATA_DIR="${VELMO_DATA_DIR:-$HOME/Documents/Velmo}"
SERVER_DIR="$DATA_DIR/server"
SERVER_PID=""
CLEANUP_DIRS=()

cleanup() {
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
    kill -TERM "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    echo "run-player: web server stopped."
  fi
  for dir in "${CLEANUP_DIRS[@]}"; do rm -rf "$dir"; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_server() {
  mkdir -p "$SERVER_DIR"
  local db="$SERVER_DIR/catalogue.db"
  if [ ! -f "$db" ]; then
    echo "run-player: making the demo catalogue in $SERVER_DIR/demo (first run only)..."
    "$SERVER_BIN" --db "$db" demo "$SERVER_DIR/demo"
  fi
  local out="$SERVER_DIR/listen.txt"
  : >"$out"
  "$SERVER_BIN" --db "$db" --listen 127.0.0.1:0 >"$out" 2>>"$SERVER_DIR/server.log" &
  SERVER_PID=$!
  local host=""
  for _ in $(seq 1 100); do
    host="$(sed -n 's|^velmo-server: listening on http://||p' "$out")"
    [ -n "$host" ] && break
    kill -0 "$SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$host" ]; then
    echo "run-player: the web server did not start (see $SERVER_DIR/server.log); the player runs without it."
    SERVER_PID=""
    return
  fi
  export VELMO_SERVER="$host"
  echo "run-player: web server on http://$host (log: $SERVER_DIR/server.log)"
}

if [ -z "${VELMO_SERVER:-}" ] && [ -z "${VELMO_NO_SERVER:-}" ] && [ -x "$SERVER_BIN" ]; then
  start_server
fi

# The web engine starts no sandbox for root and the player never turns it off by itself.
# Run as root (a fresh machine's `make run`), this run turns it off when the pages come
# from the demo server started here, and says so; with any other server the share window
# tells how to choose it.
if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
  if [ -n "$SERVER_PID" ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
    echo "run-player: running as root: the share window's web view runs WITHOUT its sandbox for this run (QTWEBENGINE_DISABLE_SANDBOX=1; its pages come from the local demo server)."
  else
    echo "run-player: running as root: the share window's web view will not start (run as a normal user, or set QTWEBENGINE_DISABLE_SANDBOX=1 for pages you trust)."
  fi
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # A display number nobody holds, and an authority file of our own that the screenshot
  # command can name (xvfb-run's default one is hidden in a temporary folder).
  num=99
  while [ -e "/tmp/.X$num-lock" ] || [ -e "/tmp/.X11-unix/X$num" ]; do num=$((num + 1)); done
  auth_dir="$(mktemp -d)"
  CLEANUP_DIRS+=("$auth_dir")
  echo "run-player: no display found; starting the player on a virtual display (Xvfb :$num)."
  echo "run-player: take a look with: XAUTHORITY=$auth_dir/Xauthority DISPLAY=:$num import -window root shot.png"
  xvfb-run -n "$num" -f "$auth_dir/Xauthority" -s "-screen 0 1280x800x24" "$BIN" "$@"
else
  "$BIN" "$@"
fi
