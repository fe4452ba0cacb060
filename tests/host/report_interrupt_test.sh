#!/usr/bin/env bash
# Ctrl+C during a report stops it at the next safe point: a slow provider
# has written its registry export into TEMP and is still in its report call
# when Wine turns SIGINT into the console's Ctrl+C. The bundle must say it
# is incomplete, the export and the archive's partial file must be gone and
# the exit code must be 130.
#   report_interrupt_test.sh <source tree> <windows build tree> <work folder>
set -euo pipefail

ROOT="$1" TREE="$2" WORK="$3"
rm -rf "$WORK"
mkdir -p "$WORK"
. "$ROOT/tests/host/ctrl_c.sh"

cd "$WORK"
"$TREE/wine-run" "$TREE/demo/ulhost.exe" report --zip --set GENREG=1 --out "$(windows_path "$WORK/bundle")" \
  --provider "$(windows_path "$TREE/tests/host/slow_provider.dll")" \
  --config "$(windows_path "$ROOT/config/WiFiProvider.xml")" >"$WORK/output.txt" 2>&1 &
pid=$!
interrupt_when "$pid" test -e "$WORK/TEMP/RegOutput_Slow.txt"

fail() { echo "FAIL: $*"; cat "$WORK/output.txt"; exit 1; }
[ "$status" -eq 130 ] || fail "exit code $status"
grep -q "^ulhost: interrupted" "$WORK/output.txt" || fail "ulhost does not say it was interrupted"
head -n 1 "$WORK/bundle/summary.txt" | grep -q "^Wi-Fi support bundle: INCOMPLETE: interrupted" ||
  fail "summary.txt begins: $(head -n 1 "$WORK/bundle/summary.txt")"
[ ! -e "$WORK/TEMP" ] || fail "TEMP is left behind: $(ls -A "$WORK/TEMP")"
[ ! -e "$WORK/bundle.zip" ] && [ ! -e "$WORK/bundle.zip.partial" ] || fail "an archive of the stopped bundle exists"
[ ! -e "$WORK/bundle/files/01-RegOutput_Slow.txt" ] || fail "a file was collected after the stop"
echo "stopped after the report call; the export removed, no archive, exit code 130"
