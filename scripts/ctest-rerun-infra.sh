#!/usr/bin/env bash
# Runs ctest; when every failing test failed because LeakSanitizer's tracer
# crashed while it stopped the threads of an exiting process (a fault of the
# leak check, outside the code under test), runs those tests once more and
# says so. Any other failure is final: no test gets a second chance for a
# failure of its own.
# Leaves the run's log and output for scripts/list-skipped.sh.
# Usage: ctest-rerun-infra.sh BUILD_DIR [ctest arguments...]
set -uo pipefail
build_dir=$1; shift
tmp="$build_dir/Testing/Temporary"
mkdir -p "$tmp"

ctest --test-dir "$build_dir" "$@" 2>&1 | tee "$tmp/ctest-run.out"
rc=${PIPESTATUS[0]}
log="$tmp/LastTest.log"
failed="$tmp/LastTestsFailed.log"
[ -f "$log" ] && cp "$log" "$tmp/LastTest-run.log"
[ "$rc" -eq 0 ] && exit 0
[ -f "$log" ] && [ -f "$failed" ] || exit "$rc"

# Every listed failure must show the tracer's crash in its output. A test
# that also failed an assertion passes on the second run only if the
# assertion holds too.
listed=$(cut -d: -f1 "$failed" | sort -u)
outside=$(awk '
  /^[0-9]+\/[0-9]+ Test: / { split($1, a, "/"); n = a[1] }
  /LeakSanitizer has encountered a fatal error|Tracer caught signal/ { print n }
' "$log" | sort -u)
if [ -n "$(comm -23 <(echo "$listed") <(echo "$outside"))" ]; then
  exit "$rc"
fi

echo "LeakSanitizer's tracer crashed at the exit of these tests (\"Tracer caught signal\" or"
echo "\"LeakSanitizer has encountered a fatal error\"), a fault of the leak check; running them once more:"
sed 's/^/  /' "$failed"
ctest --test-dir "$build_dir" --rerun-failed "$@"
rc=$?
[ "$rc" -eq 0 ] && echo "The tests rerun for the tracer's crash passed."
exit "$rc"
