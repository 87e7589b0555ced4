#!/usr/bin/env bash
# The player's icon in a real XEmbed tray on a private X server: it is docked, and a right
# click on it opens a pop-up menu at the pointer. Skipped (77) without Xvfb, trayer or
# xdotool.
set -u
velmo=$1
for tool in Xvfb trayer xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done

. "$(dirname "$0")/../support/script_common.sh"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
until_ok test -s "$work/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

panel_id() { xdotool search --name '^panel$' 2>/dev/null | head -1; }
have_panel() { [ -n "$(panel_id)" ]; }
# On a machine busy with other tests the tray can be slow to map its panel, or lose its
# first connection; it gets three tries.
for attempt in 1 2 3; do
  trayer --edge top --align right --widthtype pixel --width 100 --height 32 \
    --transparent false >"$work/trayer.log" 2>&1 &
  pids+=($!)
  until_ok have_panel && break
  kill "${pids[-1]}" 2>/dev/null
  [ "$attempt" = 3 ] && { echo "the tray did not start"; cat "$work/trayer.log"; exit 1; }
done
panel=$(panel_id)

mkdir -m 700 "$work/run" "$work/data"
XDG_RUNTIME_DIR="$work/run" VELMO_DATA_DIR="$work/data" VELMO_AUDIO=null QT_QPA_PLATFORM=xcb \
  "$velmo" >"$work/velmo.log" 2>&1 &
pids+=($!)

icon_id() { xwininfo -id "$panel" -tree | awk '/"velmo"/ {print $1; exit}'; }
have_icon() { [ -n "$(icon_id)" ]; }
until_ok have_icon || { echo "no icon docked in the tray"; cat "$work/velmo.log"; exit 1; }
icon=$(icon_id)
info=$(xwininfo -id "$icon")
field() { echo "$info" | awk -F: -v k="$1" '$1 ~ k {gsub(/ /, "", $2); print $2}'; }
x=$(( $(field "Absolute upper-left X") + $(field "Width") / 2 ))
y=$(( $(field "Absolute upper-left Y") + $(field "Height") / 2 ))
echo "icon $icon at $x,$y"

# A pop-up menu: a viewable override-redirect window of the player other than the icon.
menu_open() {
  for w in $(xdotool search --onlyvisible --class velmo 2>/dev/null); do
    [ "$(printf '0x%x' "$w")" = "$icon" ] && continue
    xwininfo -id "$w" | grep -q "Override Redirect State: yes" && return 0
  done
  return 1
}
menu_open && { echo "a menu is open before the click"; exit 1; }
xdotool mousemove "$x" "$y" click 3
until_ok menu_open || { echo "the right click opened no menu"; exit 1; }
echo "menu open"
