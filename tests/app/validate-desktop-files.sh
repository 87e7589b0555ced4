#!/bin/sh
# validate-desktop-files.sh DESKTOPFILES INSTALLED_ENTRY METAINFO
# The installed desktop entry, the one a player in an awkward folder writes for itself,
# and the AppStream description, each through the desktop's validator.
set -eu
tool="$1" entry="$2" metainfo="$3"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
status=0
desktop-file-validate "$entry" || status=1
"$tool" --desktop-entry "$dir/velmo.desktop" '/opt/my music/velmo $1 100%'
desktop-file-validate "$dir/velmo.desktop" || status=1
grep -q '^Name\[zh_CN\]=' "$entry" || { echo "no Chinese name"; status=1; }
grep -q '^Comment\[zh_CN\]=' "$entry" || { echo "no Chinese comment"; status=1; }
appstreamcli validate --no-net "$metainfo" || status=1
# The description and the entry it launches belong together.
grep -q '<launchable type="desktop-id">velmo.desktop</launchable>' "$metainfo" || status=1
[ "$status" -eq 0 ] && echo "desktop entry and metainfo: valid"
exit "$status"
