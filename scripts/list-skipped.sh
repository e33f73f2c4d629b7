#!/usr/bin/env bash
# Lists the cases a ctest run skipped, so that a green run cannot hide one:
# GoogleTest's skipped cases with their reasons, from the run's log, and the
# tests ctest itself reports as not run (a SKIP_RETURN_CODE), from its output.
# Usage: list-skipped.sh BUILD_DIR
# Reads BUILD_DIR/Testing/Temporary/{LastTest-run.log,ctest-run.out} as
# scripts/ctest-rerun-infra.sh leaves them; prints nothing when none skipped.
set -uo pipefail
tmp="$1/Testing/Temporary"
{
  if [ -f "$tmp/LastTest-run.log" ]; then
    # "file:line: Skipped" / the reason / "[  SKIPPED ] Suite.Case (N ms)"
    awk '
      /^[0-9]+\/[0-9]+ Test: / { test = $3 }
      / Skipped$/ { getline reason; why = reason; next }
      /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ {
        printf "  %s (%s): %s\n", $4, test, (why == "" ? "no reason given" : why); why = ""
      }
    ' "$tmp/LastTest-run.log"
  fi
  if [ -f "$tmp/ctest-run.out" ]; then
    grep -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$tmp/ctest-run.out" | sed -E 's/^[[:space:]]*[0-9]+ - /  /' || true
  fi
} | sort -u
exit 0
