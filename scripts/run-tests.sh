#!/usr/bin/env bash
# Runs the whole test suite of a build folder with CTest; ends with CTest's summary line.
# Tests that play through a real sound server start their own PulseAudio server.
set -uo pipefail
BUILD="${1:-build}"
export QT_QPA_PLATFORM=offscreen
export VELMO_AUDIO="${VELMO_AUDIO:-null}"
# In the Tsan build, what the uninstrumented Qt does on its own threads is not ours.
export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/tests/tsan.supp}"
# Tests run as root in CI, where the web engine's sandbox cannot start; the player itself
# never turns it off.
export QTWEBENGINE_DISABLE_SANDBOX=1
# No test reaches the desktop's session bus (media controls, tray) or starts one by
# itself; the media-control tests start their own private bus.
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/velmo-test-bus"
# Tests never write into the real home folder.
export XDG_RUNTIME_DIR="$(mktemp -d /tmp/velmo-run-XXXXXX)"
export XDG_DATA_HOME="$(mktemp -d /tmp/velmo-data-XXXXXX)"
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"' EXIT
LOG="$XDG_RUNTIME_DIR/ctest.log"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 300 --no-label-summary | tee "$LOG"
status=${PIPESTATUS[0]}
# The run ends with CTest's summary line.
grep -E "tests passed|No tests were found" "$LOG" | tail -1
exit "$status"
