#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Velmo need.
# Safe to run more than once; uses sudo only when not already root.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-svg-dev libgl-dev
  # core libraries
  libxml2-dev libpng-dev zlib1g-dev libcurl4-openssl-dev libtag1-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libopenmpt-dev
  libpulse-dev libpixman-1-dev libsqlite3-dev
  # installer signatures (Ed25519) and the Debian package
  libssl-dev openssl dpkg-dev fakeroot
  # desktop lyrics on X11: input and bounding shapes, compositor watch
  libxcb-shape0-dev libxcb-xfixes0-dev
  # native Wayland: Qt's platform, and the desktop lyrics' layer-shell client
  # (libwayland-client, wayland-scanner)
  qt6-wayland libwayland-dev libwayland-bin wayland-protocols
  # the desktop entry's and the AppStream description's validators
  desktop-file-utils appstream
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev nlohmann-json3-dev
  # the server's PostgreSQL store: the client library, and a server the tests start; wrk
  # and nginx load and front velmo-server in the catalogue benchmark
  libpq-dev postgresql wrk nginx
  # running and testing without a desktop
  xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick xcompmgr pulseaudio pulseaudio-utils ffmpeg
  fonts-noto-cjk fonts-dejavu-core fonts-noto-color-emoji dbus-x11
  # a window manager, to look at the windows as a desktop frames them
  openbox
  # headless Wayland compositors: one with the layer shell (and its screenshots), one
  # without
  sway grim weston
  # an XEmbed system tray, to look at the tray icon under Xvfb
  trayer
  # a private session bus and a desktop media controller, to test the player's MPRIS side
  dbus dbus-daemon dbus-bin playerctl
  # Qt's own Chinese texts (dialog buttons, file dialog)
  qt6-translations-l10n
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
