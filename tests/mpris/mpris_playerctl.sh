#!/usr/bin/env bash
# The player as the desktop's media controls see it. "bus": on a private session bus,
# playerctl reads its status and track, drives it, and what it reads agrees with the
# player's own answers (its control verbs, the settings it writes at exit). "nobus": the
# player starts and answers without any session bus. Skipped (77) without the tools.
set -u
velmo=$1
mode=$2
for tool in ffmpeg playerctl dbus-run-session dbus-monitor gdbus; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
# The bus test runs inside a session bus of its own, gone when the test ends.
if [ "$mode" = bus ] && [ -z "${VELMO_MPRIS_PRIVATE_BUS:-}" ]; then
  VELMO_MPRIS_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

. "$(dirname "$0")/../support/script_common.sh"

failures=0
passes=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { passes=$((passes + 1)); }
# expect NAME ACTUAL EXPECTED
expect() { if [ "$2" = "$3" ]; then pass; else fail "$1: got '$2', expected '$3'"; fi; }
# near NAME ACTUAL LOW HIGH: a number within [LOW, HIGH]
near() {
  if awk -v v="$2" -v lo="$3" -v hi="$4" 'BEGIN { exit !(v != "" && v >= lo && v <= hi) }'; then
    pass
  else
    fail "$1: got '$2', expected between $3 and $4"
  fi
}
# Clock readings and sums for the position checks.
now() { date +%s.%N; }
plus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a + b }'; }
since() { awk -v t="$1" -v n="$(now)" 'BEGIN { printf "%.3f", n - t }'; }

mkdir -m 700 "$work/run" "$work/data" "$work/music" "$work/share"
export QT_QPA_PLATFORM=offscreen VELMO_AUDIO=null VELMO_TRACE=1 VELMO_LRCLIB=off
export XDG_RUNTIME_DIR="$work/run" VELMO_DATA_DIR="$work/data" XDG_DATA_HOME="$work/share"

# Twenty seconds of tone with title, artist and album tags.
tone() {
  ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=$((300 + $1 * 100)):duration=20" \
    -ac 2 -metadata title="歌曲$1" -metadata artist="歌手$1" -metadata album="专辑" \
    -c:a libmp3lame -b:a 32k "$work/music/track $1.mp3" </dev/null || exit 1
}

start_player() {
  "$velmo" "$@" >"$work/velmo.log" 2>&1 &
  player=$!
  pids+=("$player")
}
count() { "$velmo" --count 2>/dev/null; }
current() { "$velmo" --current 2>/dev/null; }
count_is() { [ "$(count)" = "$1" ]; }

if [ "$mode" = nobus ]; then
  tone 1
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus-here"
  start_player "$work/music/track 1.mp3"
  until_ok count_is 1 || { echo "the player never answered"; cat "$work/velmo.log"; exit 1; }
  if until_ok grep -q "mpris: no session bus" "$work/velmo.log"; then pass; else fail "no trace of the missing bus"; fi
  if "$velmo" --next >/dev/null; then pass; else fail "the player stopped answering its control verbs"; fi
  kill -TERM "$player"
  wait "$player"
  expect "exit code without a bus" "$?" 0
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
  exit
fi

pc() { playerctl -p velmo "$@" 2>/dev/null; }
field() { pc metadata --format "{{$1}}"; }
# The track's object path without the quotes playerctl shows it in.
track_id() { field mpris:trackid | tr -d "'"; }
title_is() { [ "$(field xesam:title)" = "$1" ]; }
status_is() { [ "$(pc status)" = "$1" ]; }
get() {
  gdbus call --session --dest org.mpris.MediaPlayer2.velmo --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Get "$1" "$2" 2>&1
}
call() {
  gdbus call --session --dest org.mpris.MediaPlayer2.velmo --object-path /org/mpris/MediaPlayer2 \
    --method "$@" 2>&1
}
PLAYER=org.mpris.MediaPlayer2.Player
for i in 1 2 3 4; do tone "$i"; done
# Track 2 carries a front cover in its tags; track 1 has a lyric beside it.
ffmpeg -hide_banner -loglevel error -f lavfi -i color=c=red:s=24x24 -frames:v 1 "$work/cover.png" </dev/null
ffmpeg -hide_banner -loglevel error -i "$work/music/track 2.mp3" -i "$work/cover.png" -map 0:a -map 1 \
  -c copy -id3v2_version 3 -metadata:s:v comment="Cover (front)" "$work/covered.mp3" </dev/null &&
  mv "$work/covered.mp3" "$work/music/track 2.mp3"
printf '[ti:歌曲1]\r\n[00:05.00]第二行\r\n[00:01.00]第一行\r\n' >"$work/music/track 1.lrc"

dbus-monitor --session "type='signal',path='/org/mpris/MediaPlayer2'" >"$work/signals.log" 2>&1 &
pids+=($!)
start_player "$work/music/track 1.mp3" "$work/music/track 2.mp3" "$work/music/track 3.mp3"

echo "== what a panel shows: status, track, identity"
# The tags are read on a worker: the title becomes the tag's once they are in.
until_ok title_is "歌曲1" || { echo "no tagged track on the bus"; cat "$work/velmo.log"; exit 1; }
expect "status" "$(pc status)" Playing
expect "artist" "$(field xesam:artist)" "歌手1"
near "length (µs)" "$(field mpris:length)" 19900000 20200000
expect "address" "$(field xesam:url)" "file://$work/music/track%201.mp3"
first_track=$(track_id)

echo "== album from the tags, the lyric as text, cover art only where the file has one"
expect "album" "$(field xesam:album)" "专辑"
lyric_is() { [ "$(pc metadata xesam:asText)" = "$1" ]; }
until_ok lyric_is "$(printf '第一行\n第二行')" || fail "asText: '$(pc metadata xesam:asText)'"
expect "no cover art in track 1" "$(field mpris:artUrl)" ""
[[ "$first_track" == /org/velmo/Track/* ]] || fail "track id '$first_track'"
expect "identity" "$(get org.mpris.MediaPlayer2 Identity)" "(<'Velmo'>,)"
expect "desktop entry" "$(get org.mpris.MediaPlayer2 DesktopEntry)" "(<'velmo'>,)"
expect "schemes" "$(get org.mpris.MediaPlayer2 SupportedUriSchemes)" "(<['file', 'http', 'https']>,)"
[[ "$(get org.mpris.MediaPlayer2 SupportedMimeTypes)" == *audio/mpeg* ]] || fail "no audio/mpeg type"

echo "== introspection declares the properties the object answers, no more and no fewer"
# The property names an interface's introspection lists, and those its GetAll answers.
declared() {
  call org.freedesktop.DBus.Introspectable.Introspect | sed 's/\\n/\n/g' |
    awk -v want="\"$1\"" '/<interface name=/ { inside = index($0, want) > 0 }
      inside && /<property name=/ { match($0, /name="[^"]*"/); print substr($0, RSTART + 6, RLENGTH - 7) }' |
    sort | tr '\n' ' '
}
answered() {
  call org.freedesktop.DBus.Properties.GetAll "$1" | grep -oE "'[A-Za-z]+': <" | tr -d "': <" |
    sort | tr '\n' ' '
}
for iface in org.mpris.MediaPlayer2 "$PLAYER"; do
  [ -n "$(declared "$iface")" ] || fail "$iface: no properties declared"
  expect "$iface properties" "$(declared "$iface")" "$(answered "$iface")"
done

echo "== play-pause, play, next and previous do what the buttons do"
pc play-pause
until_ok status_is Paused || fail "play-pause did not pause"
# The sound already handed to the output plays out first (a few tenths of a second);
# then the position stands still.
settled() { local a; a=$(pc position); sleep 0.3; [ "$(pc position)" = "$a" ]; }
if until_ok settled; then pass; else fail "the position moves on while paused"; fi
pc play
until_ok status_is Playing || fail "play did not resume"
pc play
sleep 0.2
expect "play while playing" "$(pc status)" Playing
pc next
until_ok title_is "歌曲2" || fail "next: title '$(field xesam:title)'"
second_track=$(track_id)
art_is_there() { [ -n "$(field mpris:artUrl)" ]; }
if until_ok art_is_there; then
  art=$(field mpris:artUrl)
  [[ "$art" == "file://$work/run/velmo/cover-art/cover-"*.png ]] || fail "artUrl '$art'"
  if cmp -s "${art#file://}" "$work/cover.png"; then pass; else fail "the cover written is not the file's"; fi
else
  fail "no artUrl for a track with a cover"
fi
[ "$second_track" != "$first_track" ] || fail "next kept the track id"
expect "player's current entry after next" "$(current)" 1
pc previous
until_ok title_is "歌曲1" || fail "previous: title '$(field xesam:title)'"
expect "player's current entry after previous" "$(current)" 0
# Before the first entry there is nothing to go back to.
expect "can go previous at the first" "$(get $PLAYER CanGoPrevious)" "(<false>,)"
pc previous
sleep 0.3
expect "previous at the first entry" "$(current)" 0
expect "still playing" "$(pc status)" Playing

echo "== position and seeking"
# The player plays on while each command runs: a reading is checked against the time
# that passed around it, so a busy machine does not fail the test.
until_ok status_is Playing
t=$(now); pc position 10; p=$(pc position)
near "after position 10" "$p" 10 "$(plus 10 "$(since "$t")")"
told=$(grep -c "member=PropertiesChanged" "$work/signals.log")
t=$(now); a=$(pc position); sleep 1; b=$(pc position)
# Never ahead of the clock; behind it only as far as a busy machine starves the output.
near "a second later" "$(plus "$b" "-$a")" 0.5 "$(since "$t")"
# Playing on changes nothing listeners are told of: the position is read when asked.
expect "signals while playing on" "$(grep -c "member=PropertiesChanged" "$work/signals.log")" "$told"
t=$(now); a=$(pc position); pc position 3-; b=$(pc position)
near "after seeking 3 s back" "$b" "$(plus "$a" -3)" "$(plus "$a" "$(plus -3 "$(since "$t")")")"
t=$(now); pc position 100-; p=$(pc position)
near "before the start is the start" "$p" 0 "$(since "$t")"
# A request for a track that is no longer current is stale and ignored.
call $PLAYER.SetPosition "'$second_track'" 15000000 >/dev/null; p=$(pc position)
near "stale SetPosition" "$p" 0 "$(since "$t")"
t=$(now); call $PLAYER.SetPosition "'$first_track'" 15000000 >/dev/null; p=$(pc position)
near "SetPosition of the current track" "$p" 15 "$(plus 15 "$(since "$t")")"
until_ok grep -q "member=Seeked" "$work/signals.log" || fail "no Seeked signal"
# Past the end is the next track.
pc position 30+
until_ok title_is "歌曲2" || fail "seeking past the end: title '$(field xesam:title)'"

echo "== volume, loop status, shuffle, rate"
expect "volume as the slider starts" "$(pc volume)" 0.650000
pc volume 0.3
expect "volume" "$(pc volume)" 0.300000
pc volume 1.7
expect "volume above 1" "$(pc volume)" 1.000000
call org.freedesktop.DBus.Properties.Set $PLAYER Volume "<0>" >/dev/null
expect "volume given as a whole number" "$(pc volume)" 0.000000
pc volume 0.3
expect "loop status" "$(pc loop)" None
pc loop Playlist
expect "loop Playlist" "$(pc loop)" Playlist
pc loop Track
expect "loop Track" "$(pc loop)" Track
out=$(call org.freedesktop.DBus.Properties.Set $PLAYER LoopStatus "<'Sometimes'>")
[[ "$out" == *InvalidArgs* ]] || fail "an unknown loop status was not refused: $out"
expect "loop after a bad value" "$(pc loop)" Track
playerctl -p velmo shuffle On >/dev/null 2>&1 && fail "shuffle On was accepted"
expect "shuffle" "$(pc shuffle)" Off
out=$(call org.freedesktop.DBus.Properties.Set $PLAYER Rate "<2.0>")
[[ "$out" == *NotSupported* ]] || fail "rate 2 was not refused: $out"
out=$(call org.freedesktop.DBus.Properties.Set $PLAYER PlaybackStatus "<'Paused'>")
[[ "$out" == *PropertyReadOnly* ]] || fail "a read-only property was written: $out"

echo "== stop, then play starts the track again"
pc stop
until_ok status_is Stopped || fail "stop"
expect "position when stopped" "$(pc position)" 0.000000
pc play
until_ok status_is Playing || fail "play after stop"
expect "title after stop and play" "$(field xesam:title)" "歌曲2"
near "from the start" "$(pc position)" 0 3

echo "== opening an address adds it and plays it"
# The scheme in capitals is the same scheme.
pc open "FILE://$work/music/track%204.mp3"
until_ok title_is "歌曲4" || fail "open: title '$(field xesam:title)'"
expect "entries after open" "$(count)" 4
out=$(call $PLAYER.OpenUri "file://$work/music/none.mp3")
[[ "$out" == *FileNotFound* ]] || fail "a missing file was not refused: $out"
out=$(call $PLAYER.OpenUri "ftp://example.invalid/a.mp3")
[[ "$out" == *NotSupported* ]] || fail "an ftp address was not refused: $out"
expect "entries after refused opens" "$(count)" 4

echo "== listeners are told of each change"
for p in PlaybackStatus Metadata Volume LoopStatus; do
  grep -q "string \"$p\"" "$work/signals.log" || fail "no PropertiesChanged for $p"
done

echo "== a second player on the same bus runs without the name"
mkdir -m 700 "$work/run2" "$work/data2"
XDG_RUNTIME_DIR="$work/run2" VELMO_DATA_DIR="$work/data2" "$velmo" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
until_ok grep -q "running without the bus name" "$work/second.log" || fail "the second player took the name"
expect "players on the bus" "$(playerctl -l 2>/dev/null | tr '\n' ' ')" "velmo "
expect "the first still answers" "$(field xesam:title)" "歌曲4"
kill -TERM "$second"

echo "== quit closes the player as its exit item does"
call org.mpris.MediaPlayer2.Quit >/dev/null
for _ in $(seq 100); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$player" 2>/dev/null; then
  fail "the player is still running after Quit"
else
  wait "$player"
  expect "exit code after Quit" "$?" 0
  # The settings it wrote: the volume and play mode set over the bus are the player's.
  grep -q '<Volume Value="30"/>' "$work/data/Velmo.xml" || fail "volume not in the settings"
  grep -q '<PLAY PATTERN="3"/>' "$work/data/Velmo.xml" || fail "repeat one not in the settings"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ] || { echo "--- player trace"; cat "$work/velmo.log"; exit 1; }
