#!/usr/bin/env bash
# Runs ctest; when every failing test failed for a reason outside the code
# under test (LeakSanitizer's tracer crashing while it stops the threads of
# an exiting process), runs those tests once more. Any other failure is final.
# Usage: ctest-rerun-infra.sh BUILD_DIR [ctest arguments...]
set -uo pipefail
build_dir=$1; shift

ctest --test-dir "$build_dir" "$@"
rc=$?
[ "$rc" -eq 0 ] && exit 0

log="$build_dir/Testing/Temporary/LastTest.log"
failed="$build_dir/Testing/Temporary/LastTestsFailed.log"
[ -f "$log" ] && [ -f "$failed" ] || exit "$rc"

# Every listed failure must show an outside cause in its output. A test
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

echo "Running again, once, the tests that failed outside the code under test:"
sed 's/^/  /' "$failed"
ctest --test-dir "$build_dir" --rerun-failed "$@"
