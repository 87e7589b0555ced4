#!/usr/bin/env bash
# Measures the running player as a user runs it, on a virtual display with the null audio
# device: time from start to the first painted main window (empty playlist), processor
# time per minute of playing a 192 kbit/s MP3 with the main window visible, and peak
# memory; and, side by side in the same run, mpv playing the same file with --ao=null.
#
#   bench/app/player-bench.sh [BINARY] [SECONDS]
#
# BINARY defaults to build-bench/bin/velmo (a Release build), SECONDS of playback to 60.
# Needs Xvfb and the ffmpeg tool (scripts/install-deps.sh) and, for the comparison, mpv
# (apt-get install mpv).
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

# Processor seconds (user + system) a process has used so far.
cpu_seconds() { awk -v t="$TICKS" '{ printf "%.3f", ($14 + $15) / t }' "/proc/$1/stat"; }
peak_mb() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

DISPLAY_NUM=70
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ]; do DISPLAY_NUM=$((DISPLAY_NUM + 1)); done
Xvfb ":$DISPLAY_NUM" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
sleep 1
export DISPLAY=":$DISPLAY_NUM" QT_QPA_PLATFORM=xcb VELMO_AUDIO=null ${BENCH_ENV:-}

# A music-like test file: two tones and some noise, tagged, 192 kbit/s.
ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=220:duration=$((SECONDS_PLAYED + 20))" \
  -f lavfi -i "anoisesrc=color=pink:amplitude=0.1:duration=$((SECONDS_PLAYED + 20))" \
  -filter_complex "[0][1]amix=inputs=2" -ac 2 -ar 44100 -c:a libmp3lame -b:a 192k \
  -metadata title="基准测试" -metadata artist="Velmo" "$WORK/track.mp3"

player_env() {
  mkdir -p "$WORK/$1/data" "$WORK/$1/run"
  chmod 700 "$WORK/$1/run"
  echo "VELMO_DATA_DIR=$WORK/$1/data/ XDG_RUNTIME_DIR=$WORK/$1/run XDG_DATA_HOME=$WORK/$1/share"
}

echo "== start to first painted main window (empty playlist), 5 runs"
for i in 1 2 3 4 5; do
  start=$(date +%s%N)
  env $(player_env "start$i") VELMO_TRACE=1 "$BIN" 2>"$WORK/start$i.log" &
  pid=$!
  until grep -q "first paint" "$WORK/start$i.log" 2>/dev/null; do sleep 0.002; done
  end=$(date +%s%N)
  echo "run $i: $(( (end - start) / 1000000 )) ms"
  kill -TERM "$pid"; wait "$pid" || true
done

measure() {  # name pid
  sleep 3  # past start-up and the first buffers
  local before after
  before=$(cpu_seconds "$2")
  sleep "$SECONDS_PLAYED"
  after=$(cpu_seconds "$2")
  echo "$1: $(awk -v a="$after" -v b="$before" -v s="$SECONDS_PLAYED" 'BEGIN { printf "%.2f", (a - b) * 60 / s }') CPU-seconds per minute, peak memory $(peak_mb "$2") MB"
}

echo "== playing $SECONDS_PLAYED s of a 192 kbit/s MP3"
env $(player_env play) "$BIN" "$WORK/track.mp3" 2>/dev/null &
PID=$!
measure "velmo (main window visible)" "$PID"
kill -TERM "$PID"; wait "$PID" || true

if command -v mpv >/dev/null; then
  mpv --no-video --ao=null --really-quiet --no-config "$WORK/track.mp3" &
  PID=$!
  measure "mpv --no-video --ao=null" "$PID"
  kill "$PID"; wait "$PID" 2>/dev/null || true
else
  echo "mpv: not installed (apt-get install mpv) - no comparison"
fi
