#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, so that tests reading
# what the screen shows can run beside each other: no other window covers
# theirs. The X server picks a free display number itself (-displayfd), so
# parallel starts do not race for one; it is stopped by its pid at the end,
# also when the test is stopped at its time limit.
# Usage: own-display.sh <command> [arguments...]
set -uo pipefail

# Where there is no X server to start, the command runs as it is.
if ! command -v Xvfb >/dev/null; then
  exec "$@"
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX") || exit 1
server=""
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
  fi
  rm -rf "$tmp"
}
trap stop_server EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# As test.sh's shared display: without -noreset the server resets when its
# last client leaves and refuses the next window meanwhile.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$tmp/display" >"$tmp/server.log" 2>&1 &
server=$!

number=""
for _ in $(seq 1 300); do
  # The number is written as one line once the server takes clients.
  if [ "$(wc -l <"$tmp/display")" -ge 1 ]; then
    number=$(tr -dc '0-9' <"$tmp/display")
    break
  fi
  if ! kill -0 "$server" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if [ -z "$number" ]; then
  echo "own-display.sh: the X server did not start:" >&2
  cat "$tmp/server.log" >&2
  exit 1
fi

# Nothing of the start is needed any more; a test stopped at its time limit
# leaves no folder behind (ctest ends the server with it).
rm -rf "$tmp"

unset XAUTHORITY
DISPLAY=":$number" "$@"
rc=$?
exit "$rc"
