#!/usr/bin/env bash
# Measures the running player as a user runs it, side by side with other players in one
# interleaved series: the processor time per minute of playing a 192 kbit/s MP3 of the
# player and of the X server, with the main window visible and minimised, next to
# `mpv --no-video --ao=null` (and a skinned Qt player when one is named) and a Qt window
# that does nothing but repaint small moving bars every 50 ms (the least any Qt program
# showing a spectrum spends); the peak memory; and the time from start to the first
# painted main window.
#
#   bench/app/player-bench.sh [BINARY] [SECONDS] [RUNS]
#
# BINARY defaults to build-bench/bin/velmo, SECONDS of playback per measurement to 60,
# RUNS to 3. Every measurement has a fresh Xvfb with a window manager (openbox, so that
# minimising works), the null audio output, and is taken in turns with the others, so a
# change of load on the machine touches every column alike. CPU comes from /proc (user +
# system) of the player's process and of the Xvfb process.
#
# Needs Xvfb, openbox, xdotool and the ffmpeg tool (scripts/install-deps.sh); for the
# comparison mpv (apt-get install mpv; only for this benchmark, not for CI).
#
# A skinned Qt peer: VELMO_BENCH_PEER is its command line with {} where the file goes
# (it must use a null or silent audio output, as velmo and mpv do here); it is measured
# visible and, when it has a window, minimised.
set -euo pipefail
# A desktop session always has a session bus. Without one, Qt's accessibility bridge
# launches a bus by itself while the first window is built and the start-up time would
# include that wait, which no user sees; so the series runs on a private bus.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- bash "$0" "$@"
fi
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=${1:-build-bench/bin/velmo}
SECONDS_PLAYED=${2:-60}
RUNS=${3:-3}
TICKS=$(getconf CLK_TCK)
WORK=$(mktemp -d)
XVFB_PID=
WM_PID=
cleanup() {
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
peak_mb() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
per_minute() { awk -v a="$1" -v b="$2" -v t="$TICKS" -v s="$SECONDS_PLAYED" \
  'BEGIN { printf "%.3f", (a - b) / t * 60 / s }'; }

start_x() {
  DISPLAY_NUM=70
  while [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ]; do DISPLAY_NUM=$((DISPLAY_NUM + 1)); done
  Xvfb ":$DISPLAY_NUM" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$DISPLAY_NUM"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  sleep 0.5
}
stop_x() {
  kill "$WM_PID" 2>/dev/null || true
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$WM_PID" "$XVFB_PID" 2>/dev/null || true
  WM_PID= XVFB_PID=
}

# The first normal (framed) top-level window of a process whose name is $2 (any name
# when $2 is empty).
main_window() {
  local w
  for w in $(xdotool search --pid "$1" 2>/dev/null); do
    if [ -z "$2" ] || [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$2" ]; then
      xprop -id "$w" WM_STATE 2>/dev/null | grep -q Normal && { echo "$w"; return; }
    fi
  done
}

export QT_QPA_PLATFORM=xcb VELMO_AUDIO=null ${BENCH_ENV:-}
ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=220:duration=$((SECONDS_PLAYED + 30))" \
  -f lavfi -i "anoisesrc=color=pink:amplitude=0.1:duration=$((SECONDS_PLAYED + 30))" \
  -filter_complex "[0][1]amix=inputs=2" -ac 2 -ar 44100 -c:a libmp3lame -b:a 192k \
  -metadata title="基准测试" -metadata artist="Velmo" "$WORK/track.mp3"

velmo_env() {
  mkdir -p "$WORK/$1/data" "$WORK/$1/run"
  chmod 700 "$WORK/$1/run"
  echo "VELMO_DATA_DIR=$WORK/$1/data/ XDG_RUNTIME_DIR=$WORK/$1/run XDG_DATA_HOME=$WORK/$1/share"
}

# The yardstick: a Qt window whose only work is a 50 ms timer and one small repaint of
# moving bars on each tick (frame-floor/). What it spends is what any Qt widget program
# spends to put twenty small frames a second on the screen here.
FLOOR=
if cmake -S "$HERE/frame-floor" -B "$WORK/floor" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >/dev/null 2>&1 && cmake --build "$WORK/floor" >/dev/null 2>&1; then
  FLOOR="$WORK/floor/frame-floor"
else
  echo "frame-floor could not be built; its column is left out" >&2
fi

# The subjects of one run, in turn. "velmo visible at scale 2" is the visible player on
# a screen of twice the density (QT_SCALE_FACTOR=2: the skins' @2x images, text at the
# screen's resolution), to hold against "velmo visible" of the same run.
SUBJECTS=("velmo visible" "velmo visible at scale 2" "velmo minimised")
[ -n "$FLOOR" ] && SUBJECTS+=("Qt floor")
[ -n "${VELMO_BENCH_PEER:-}" ] && SUBJECTS+=("Qt peer visible" "Qt peer minimised")
command -v mpv >/dev/null && SUBJECTS+=("mpv headless")

launch() {  # subject run -> echoes pid
  case "$1" in
    *"scale 2") env $(velmo_env "$2") QT_SCALE_FACTOR=2 "$BIN" "$WORK/track.mp3" >/dev/null 2>&1 & ;;
    velmo*) env $(velmo_env "$2") "$BIN" "$WORK/track.mp3" >/dev/null 2>&1 & ;;
    "Qt floor") "$FLOOR" >/dev/null 2>&1 & ;;
    "Qt peer"*) eval "${VELMO_BENCH_PEER//\{\}/\"$WORK/track.mp3\"}" >/dev/null 2>&1 & ;;
    mpv*) mpv --no-video --ao=null --really-quiet --no-config "$WORK/track.mp3" >/dev/null 2>&1 & ;;
  esac
  echo $!
}

declare -A PLAYER MAIN XSERVER MEM
echo "== $RUNS runs of $SECONDS_PLAYED s each, subjects in turn: ${SUBJECTS[*]}"
for run in $(seq "$RUNS"); do
  for subject in "${SUBJECTS[@]}"; do
    start_x
    pid=$(launch "$subject" "$run-${subject// /-}")
    sleep 3  # past start-up and the first buffers
    if [[ "$subject" == *minimised ]]; then
      name=; [[ "$subject" == velmo* ]] && name=Velmo
      w=$(main_window "$pid" "$name")
      [ -n "$w" ] && xdotool windowminimize "$w"
      sleep 1
    fi
    # The main thread on its own as well (its task has the process's id): what the
    # window and the tick cost, apart from decoding and mixing.
    p0=$(cpu_ticks "$pid"); m0=$(cpu_ticks "$pid/task/$pid"); x0=$(cpu_ticks "$XVFB_PID")
    sleep "$SECONDS_PLAYED"
    p1=$(cpu_ticks "$pid"); m1=$(cpu_ticks "$pid/task/$pid"); x1=$(cpu_ticks "$XVFB_PID")
    PLAYER["$subject,$run"]=$(per_minute "$p1" "$p0")
    MAIN["$subject,$run"]=$(per_minute "$m1" "$m0")
    XSERVER["$subject,$run"]=$(per_minute "$x1" "$x0")
    MEM["$subject,$run"]=$(peak_mb "$pid")
    echo "run $run, $subject: player ${PLAYER["$subject,$run"]} (main thread ${MAIN["$subject,$run"]}), X server ${XSERVER["$subject,$run"]} CPU-s/min, peak ${MEM["$subject,$run"]} MB"
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    stop_x
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
row() {  # label array
  local -n values=$2
  printf "| %s |" "$1"
  for subject in "${SUBJECTS[@]}"; do
    all=""
    for run in $(seq "$RUNS"); do all="$all ${values["$subject,$run"]}"; done
    printf " %s (%s) |" "$(echo "$all" | median)" "$(echo $all | tr ' ' '/')"
  done
  echo
}
echo
echo "CPU-seconds per minute of playback, median of $RUNS runs (each run in brackets):"
printf "| |"; for s in "${SUBJECTS[@]}"; do printf " %s |" "$s"; done; echo
printf "|---|"; for _ in "${SUBJECTS[@]}"; do printf -- "---|"; done; echo
row "player" PLAYER
row "its main thread" MAIN
row "the X server" XSERVER
row "peak memory, MB" MEM

# The visible player at twice the scale against itself at once, run by run (the same
# load on the machine for both).
ratios=""
for run in $(seq "$RUNS"); do
  ratios="$ratios $(awk -v a="${PLAYER["velmo visible at scale 2,$run"]}" \
    -v b="${PLAYER["velmo visible,$run"]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
done
echo
echo "velmo visible at scale 2 / at scale 1: $(echo "$ratios" | median) ($(echo $ratios | tr ' ' '/'))"

echo
# Wall time and the player's processor time (user + system, from /proc, read the moment
# the line appears: on a busy machine the processor time is the steadier figure).
echo "== start to first painted main window (empty playlist), 5 runs"
start_x
START_WALL=() START_CPU=()
for i in 1 2 3 4 5; do
  log="$WORK/start$i.log"
  start=$(date +%s%N)
  env $(velmo_env "start$i") VELMO_TRACE=1 "$BIN" 2>"$log" &
  pid=$!
  until grep -q "first paint" "$log" 2>/dev/null; do sleep 0.002; done
  end=$(date +%s%N)
  cpu=$(($(cpu_ticks "$pid") * 1000 / TICKS))
  START_WALL+=($(((end - start) / 1000000))) START_CPU+=("$cpu")
  echo "run $i: ${START_WALL[-1]} ms, processor ${cpu} ms"
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
done
start_median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "median: $(start_median "${START_WALL[@]}") ms, processor $(start_median "${START_CPU[@]}") ms" \
  "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
stop_x
