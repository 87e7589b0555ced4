#!/usr/bin/env bash
# Processor time of the running player with the desktop lyrics on screen and changing
# every 3 s, side by side with the same playback after the lyric button has switched them
# off. Runs on a virtual display (Xvfb, no compositor) with the null audio device.
#
#   bench/desktoplrc/dlrc-cpu-bench.sh [BINARY] [SECONDS]
#
# BINARY defaults to build-bench/bin/velmo, SECONDS of playback to 60. Needs Xvfb, xdotool,
# the ffmpeg tool and ImageMagick's compare (scripts/install-deps.sh).
set -euo pipefail
BIN=${1:-build-bench/bin/velmo}
SECONDS_PLAYED=${2:-60}
TICKS=$(getconf CLK_TCK)
WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

cpu_seconds() { awk -v t="$TICKS" '{ printf "%.3f", ($14 + $15) / t }' "/proc/$1/stat"; }

DISPLAY_NUM=${DLRC_DISPLAY:-80}
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ]; do DISPLAY_NUM=$((DISPLAY_NUM + 1)); done
Xvfb ":$DISPLAY_NUM" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
sleep 1
export DISPLAY=":$DISPLAY_NUM" QT_QPA_PLATFORM=xcb VELMO_AUDIO=null

LENGTH=$((SECONDS_PLAYED + 30))
ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=330:duration=$LENGTH" \
  -ac 2 -ar 44100 -c:a libmp3lame -b:a 192k -metadata title="桌面歌词" -metadata artist="Velmo" \
  "$WORK/track.mp3"
# A new line every 3 s, two texts taking turns.
{
  for ((i = 0; i * 3 < LENGTH; i++)); do
    if ((i % 2)); then text="晨光里的单车穿过安静的街道"; else text="我们一起唱着这首歌直到天亮"; fi
    printf '[%02d:%02d.00]第%d句 %s\r\n' $((i * 3 / 60)) $((i * 3 % 60)) "$i" "$text"
  done
} >"$WORK/track.lrc"

run() {  # name, then whether to switch the desktop lyrics off
  local dir="$WORK/$1"
  mkdir -p "$dir/data/lrc" "$dir/run"
  chmod 700 "$dir/run"
  cp "$WORK/track.lrc" "$dir/data/lrc/桌面歌词 - Velmo.lrc"
  env VELMO_DATA_DIR="$dir/data/" XDG_RUNTIME_DIR="$dir/run" XDG_DATA_HOME="$dir/share" \
    "$BIN" "$WORK/track.mp3" 2>/dev/null &
  local pid=$!
  local main
  main=$(xdotool search --sync --onlyvisible --name '^Velmo$' | head -1)
  if [ "$2" = off ]; then
    # The lyric button of the main window (Default skin: 30 x 24 at 284, 147).
    xdotool mousemove --window "$main" 299 159 click 1
  fi
  sleep 4  # past start-up and the first lines
  import -display "$DISPLAY" -window root "$dir/a.png"
  sleep 3.2
  import -display "$DISPLAY" -window root "$dir/b.png"
  [ -n "${DLRC_SHOTS:-}" ] && cp "$dir/b.png" "$DLRC_SHOTS/${1// /-}.png"
  local changed
  changed=$(compare -metric AE "$dir/a.png" "$dir/b.png" null: 2>&1 || true)
  local before after
  before=$(cpu_seconds "$pid")
  sleep "$SECONDS_PLAYED"
  after=$(cpu_seconds "$pid")
  echo "$1: $(awk -v a="$after" -v b="$before" -v s="$SECONDS_PLAYED" 'BEGIN { printf "%.3f", (a - b) * 60 / s }') CPU-seconds per minute ($changed pixels changed in 3.2 s)"
  kill -TERM "$pid"; wait "$pid" || true
}

echo "== $SECONDS_PLAYED s of playback, a lyric line every 3 s"
run "desktop lyrics on" on
run "desktop lyrics off" off
