#!/usr/bin/env bash
# Takes a screenshot of the built player with a chosen skin: starts it on a virtual
# display (Xvfb) with a temporary data folder whose settings name the skin, waits for its
# window, grabs the whole screen and stops the player with SIGTERM (which closes it as a
# user would, saving its settings into the temporary folder).
#
#   scripts/screenshot.sh [-b BINARY] [-s SKIN] [-o OUT.png] [-g WxH] [-a AUDIO | -t]
#
# -a plays AUDIO; -t plays a generated three-minute tagged MP3 (needs the ffmpeg tool).
# Defaults: build/bin/velmo, the Default skin, shot-<skin>.png, a 1280x800 screen.
set -euo pipefail

BIN=build/bin/velmo
SKIN=Default
OUT=
GEOMETRY=1280x800
AUDIO=
TRACK=0
while getopts "b:s:o:g:a:th" opt; do
  case "$opt" in
    b) BIN=$OPTARG ;;
    s) SKIN=$OPTARG ;;
    o) OUT=$OPTARG ;;
    g) GEOMETRY=$OPTARG ;;
    a) AUDIO=$OPTARG ;;
    t) TRACK=1 ;;
    *) sed -n '2,10p' "$0"; exit 2 ;;
  esac
done
OUT=${OUT:-shot-$SKIN.png}
for tool in Xvfb xwininfo import; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done
[ -x "$BIN" ] || { echo "screenshot: no player at $BIN (build it first)"; exit 1; }

WORK=$(mktemp -d)
XVFB_PID=
PLAYER_PID=
cleanup() {
  [ -n "$PLAYER_PID" ] && kill "$PLAYER_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/data" "$WORK/runtime" "$WORK/home"
chmod 700 "$WORK/runtime"
cat > "$WORK/data/Velmo.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<MainConfig><Window><SKIN NAME="$SKIN"/></Window></MainConfig>
XML

if [ "$TRACK" = 1 ]; then
  AUDIO="$WORK/track.mp3"
  ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=330:duration=180" \
    -f lavfi -i "sine=frequency=495:duration=180" -filter_complex "[0][1]amix=inputs=2,volume=2" \
    -c:a libmp3lame -b:a 192k -metadata title="晨光里的单车" -metadata artist="青禾乐队" "$AUDIO"
fi

# A display number nobody uses.
DISPLAY_NUM=90
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ] || [ -e "/tmp/.X$DISPLAY_NUM-lock" ]; do
  DISPLAY_NUM=$((DISPLAY_NUM + 1))
done
Xvfb ":$DISPLAY_NUM" -screen 0 "${GEOMETRY}x24" -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ] && break
  sleep 0.1
done

env DISPLAY=":$DISPLAY_NUM" QT_QPA_PLATFORM=xcb VELMO_DATA_DIR="$WORK/data/" \
  XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_HOME="$WORK/home" HOME="$WORK/home" \
  "$BIN" ${AUDIO:+"$AUDIO"} >"$WORK/player.log" 2>&1 &
PLAYER_PID=$!

# The main window is up once a window called "Velmo" is mapped; then let it paint.
for _ in $(seq 100); do
  if DISPLAY=":$DISPLAY_NUM" xwininfo -root -tree 2>/dev/null | grep -q '"Velmo"'; then
    break
  fi
  kill -0 "$PLAYER_PID" 2>/dev/null || { cat "$WORK/player.log"; echo "screenshot: the player ended"; exit 1; }
  sleep 0.1
done
# Playing: let the title scroll, the time run and the spectrum move first.
if [ -n "$AUDIO" ]; then sleep 4; else sleep 1.5; fi
DISPLAY=":$DISPLAY_NUM" import -window root "$OUT"
echo "screenshot: $OUT ($SKIN)"

kill -TERM "$PLAYER_PID"
for _ in $(seq 50); do
  kill -0 "$PLAYER_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$PLAYER_PID" 2>/dev/null; then
  echo "screenshot: the player did not stop on SIGTERM"
  exit 1
fi
PLAYER_PID=
