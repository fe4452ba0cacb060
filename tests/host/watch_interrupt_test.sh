#!/usr/bin/env bash
# Ctrl+C ends a watch early and it still writes everything: the watch runs
# under Wine, which turns SIGINT into the console's Ctrl+C, once it has
# taken a few samples.
#   watch_interrupt_test.sh <source tree> <windows build tree> <work folder>
set -euo pipefail

ROOT="$1" TREE="$2" WORK="$3"
rm -rf "$WORK"
mkdir -p "$WORK"
. "$ROOT/tests/host/ctrl_c.sh"

SOLVIAPI_SCENARIO="$(windows_path "$ROOT/simulator/watch_scenario.json")" \
  "$TREE/wine-run" "$TREE/demo/ulhost.exe" watch --for 10m --every 100ms --out "$(windows_path "$WORK/watch")" \
  >"$WORK/output.txt" 2>&1 &
pid=$!
# The header and four samples; the program's own end would be ten minutes off.
interrupt_when "$pid" csv_rows_at_least 5 "$WORK/watch/watch.csv"

fail() { echo "FAIL: $*"; cat "$WORK/output.txt"; exit 1; }
[ "$status" -eq 0 ] || fail "exit code $status"
grep -q "ended early by the user" "$WORK/output.txt" || fail "the summary does not say the watch was cut short"
last="$(tail -n 1 "$WORK/watch/watch.jsonl")"
[[ "$last" == *'"type":"summary"'* && "$last" == *'"stoppedEarly":true'* ]] || fail "watch.jsonl ends with $last"
rows=$(( $(wc -l <"$WORK/watch/watch.csv") - 1 ))
[[ "$last" == *"\"samples\":$rows,"* ]] || fail "$rows rows in watch.csv, but $last"
tail -n 1 "$WORK/watch/watch.html" | grep -q "</html>$" || fail "watch.html is not closed"
[ ! -e "$WORK/watch/watch-events.part" ] || fail "the events' side file was left behind"
echo "cut short after $rows samples, every file finished"
