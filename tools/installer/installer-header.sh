#!/bin/sh
# Velmo installer: this script followed by a gzip-compressed tar of the installed files
# (bin/, share/, include/ relative to the prefix).
#   --prefix DIR   install into DIR (default: ~/.local)
#   --silent       ask nothing and print nothing but errors (the player's updates use it)
set -eu

PREFIX="${HOME:-}/.local"
SILENT=0

usage() {
    echo "usage: $0 [--silent] [--prefix DIR]"
    echo "Installs Velmo into DIR (default ~/.local): DIR/bin/velmo, DIR/share/velmo/..."
}

say() {
    [ "$SILENT" = 1 ] || echo "$@"
}

while [ $# -gt 0 ]; do
    case "$1" in
        --silent) SILENT=1 ;;
        --prefix)
            [ $# -ge 2 ] || { echo "--prefix needs a folder" >&2; exit 2; }
            PREFIX="$2"
            shift ;;
        --prefix=*) PREFIX="${1#--prefix=}" ;;
        -h|--help) usage; exit 0 ;;
        *) echo "unknown option: $1" >&2; usage >&2; exit 2 ;;
    esac
    shift
done

if [ -z "$PREFIX" ] || [ "$PREFIX" = "/.local" ]; then
    echo "no folder to install into: give --prefix DIR" >&2
    exit 2
fi
case "$PREFIX" in
    /*) ;;
    *) PREFIX="$(pwd)/$PREFIX" ;;
esac

if [ "$SILENT" != 1 ] && [ -t 0 ]; then
    printf 'Install Velmo into %s? [y/N] ' "$PREFIX"
    read -r answer
    case "$answer" in
        y|Y|yes|YES) ;;
        *) echo "nothing installed"; exit 1 ;;
    esac
fi

mkdir -p "$PREFIX"
# The archive starts on the line after the marker; awk stops reading there, before the
# binary part.
start=$(awk '/^__VELMO_ARCHIVE_BELOW__$/ { print NR + 1; exit 0 }' "$0")
# tar replaces each file by a new one rather than writing into it, so a player still
# running from the old files is not disturbed; folders that exist keep their modes.
tail -n "+$start" "$0" | tar -xzf - -C "$PREFIX" --no-same-owner --no-overwrite-dir

# The desktop entry names the program by its full path, so a prefix outside PATH works.
entry="$PREFIX/share/applications/velmo.desktop"
if [ -f "$entry" ]; then
    case "$PREFIX" in
        *[!A-Za-z0-9/._+-]*) ;;  # anything needing quotes keeps the entry's plain "velmo"
        *) sed -i "s|^Exec=[^ ]*|Exec=$PREFIX/bin/velmo|" "$entry" ;;
    esac
fi
command -v update-desktop-database >/dev/null 2>&1 &&
    update-desktop-database -q "$PREFIX/share/applications" 2>/dev/null || true
command -v gtk-update-icon-cache >/dev/null 2>&1 &&
    gtk-update-icon-cache -q -t "$PREFIX/share/icons/hicolor" 2>/dev/null || true

say "Velmo installed into $PREFIX (start it with $PREFIX/bin/velmo)"
exit 0
__VELMO_ARCHIVE_BELOW__
