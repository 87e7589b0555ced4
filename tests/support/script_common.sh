# Sourced by the test scripts that drive the real player: a private scratch folder
# ($work, mode 0700) and the list of background processes ($pids) the script starts,
# both gone when the script exits however it ends, and until_ok for waiting on them.

work=$(mktemp -d)
chmod 700 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 10 s for a command to succeed.
until_ok() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}
