#!/usr/bin/env bash
# Runs every fuzzer of the native tree for the given number of seconds on a
# working copy of its seed corpus; a crash stops with the reproducer named.
set -euo pipefail
TREE="$1"; SECONDS_EACH="${2:-60}"
SRC="$(cd "$(dirname "$0")/.." && pwd)/tests/fuzz/corpus"
status=0
for fuzzer in "$TREE"/tests/fuzz/*_fuzzer; do
  [ -x "$fuzzer" ] || continue
  name="$(basename "$fuzzer" _fuzzer)"
  work="$TREE/fuzz-work/$name"; mkdir -p "$work"
  cp -rn "$SRC/$name/." "$work/" 2>/dev/null || true
  echo "== $name: ${SECONDS_EACH}s"
  (cd "$TREE/fuzz-work" && "$fuzzer" -max_total_time="$SECONDS_EACH" -print_final_stats=1 "$work") 2>&1 \
    | grep -E "stat::number_of_executed_units|SUMMARY|ERROR|Test unit written" || status=1
done
exit "$status"
