#!/usr/bin/env bash
# The recorder under Wine against the simulator's scripted scenario: it
# records, a second one is refused naming the first, it is killed and
# started again and marks the gap, report folds the history into the
# bundle, and --install, --status and --uninstall work the current user's
# Run key in the prefix's registry.
#   record_test.sh <source tree> <windows build tree> <work folder>
set -euo pipefail

ROOT="$1" TREE="$2" WORK="$3"
rm -rf "$WORK"
mkdir -p "$WORK"
windows_path() { printf 'Z:%s' "$(realpath -m "$1")" | tr / '\\'; }
RUN="$TREE/wine-run"
ULHOST="$TREE/demo/ulhost.exe"
DIR="$(windows_path "$WORK/history")"
export SOLVIAPI_SCENARIO="$(windows_path "$ROOT/simulator/watch_scenario.json")"

fail() { echo "FAIL: $*"; for f in "$WORK"/*.txt; do echo "== $f"; cat "$f"; done; exit 1; }
samples() { cat "$WORK"/history/history-*.jsonl 2>/dev/null | grep -c '"type":"sample"' || true; }
wait_for_samples() {
  for _ in $(seq 300); do
    [ "$(samples)" -ge "$1" ] && return
    sleep 0.1
  done
  fail "fewer than $1 samples recorded"
}

"$RUN" "$ULHOST" record --every 200ms --dir "$DIR" >"$WORK/first.txt" 2>&1 &
first=$!
wait_for_samples 8

status=0
"$RUN" "$ULHOST" record --every 200ms --dir "$DIR" >"$WORK/second.txt" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a second recorder exited with $status"
owner="$(sed -n 's/^pid //p' "$WORK/history/recorder.lock" | tr -d '\r')"
grep -q "another recorder records into .*: process $owner, since" "$WORK/second.txt" ||
  fail "the second recorder does not name process $owner"

# Killed as a crash or a power cut would end it.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
before="$(samples)"
last="$(cat "$WORK"/history/history-*.jsonl | grep '"type":"sample"' | tail -n 1 | sed 's/.*"time":"\([^"]*\)".*/\1/')"

"$RUN" "$ULHOST" record --every 200ms --dir "$DIR" >"$WORK/again.txt" 2>&1 &
again=$!
wait_for_samples $((before + 8))
"$RUN" "$ULHOST" record --status --dir "$DIR" >"$WORK/status.txt" 2>&1 || fail "record --status failed"
grep -q "^Running:    yes, process" "$WORK/status.txt" || fail "--status does not see the recorder running"
grep -q "^Last sample: 20" "$WORK/status.txt" || fail "--status gives no last sample"
kill -KILL "$again"
wait "$again" 2>/dev/null || true

gap="$(cat "$WORK"/history/history-*.jsonl | grep '"kind":"not_recording"' || true)"
[ "$(grep -c . <<<"$gap")" -eq 1 ] || fail "not one gap marked: $gap"
[[ "$gap" == *"\"offSince\":\"$last\""* ]] || fail "the gap does not run from the last sample $last: $gap"

# The bundle picks the history up, in the report's findings too.
"$RUN" "$ULHOST" report --out "$(windows_path "$WORK/bundle")" --dir "$DIR" >"$WORK/report.txt" 2>&1 ||
  fail "report failed"
for file in history.jsonl history.html; do [ -s "$WORK/bundle/$file" ] || fail "the bundle has no $file"; done
[ "$(grep -c '"type":"sample"' "$WORK/bundle/history.jsonl")" -ge $((before + 8)) ] ||
  fail "history.jsonl lacks samples"
grep -q "The link dropped in the recorded history." "$WORK/bundle/summary.txt" || fail "summary.txt has no drops"
grep -q "The recording has gaps" "$WORK/bundle/summary.txt" || fail "summary.txt has no gap"
grep -q '"history-disconnects"' "$WORK/bundle/report.json" || fail "report.json has no history finding"
grep -q 'class="history-chart"' "$WORK/bundle/history.html" || fail "history.html has no timeline"
tail -n 1 "$WORK/bundle/history.html" | grep -q "</html>$" || fail "history.html is not whole"
"$RUN" "$ULHOST" report --out "$(windows_path "$WORK/bundle")" --dir "$DIR" --no-history >"$WORK/report.txt" 2>&1 ||
  fail "report --no-history failed"
[ ! -e "$WORK/bundle/history.jsonl" ] || fail "--no-history left history.jsonl in the bundle"

# Redacted, the history gives away no access point either.
"$RUN" "$ULHOST" report --out "$(windows_path "$WORK/bundle")" --dir "$DIR" --redact >"$WORK/report.txt" 2>&1 ||
  fail "report --redact failed"
for file in history.jsonl history.html summary.txt report.json; do
  ! grep -qi "6a:10:c[27]" "$WORK/bundle/$file" || fail "the redacted $file names an access point"
done
grep -q '"bssid":"00:1B:2F:' "$WORK/bundle/history.jsonl" || fail "the redacted history.jsonl lost the BSSIDs' makers"

# Started at logon by the current user's Run key, with the options given.
run_value() {
  local out
  out="$("$RUN" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v "ulhost record" 2>/dev/null)" || return
  tr -d '\r' <<<"$out"
}
"$RUN" "$ULHOST" record --install --every 10s --dir "$DIR" >"$WORK/install.txt" 2>&1 || fail "--install failed"
value="$(run_value)"
program="$(windows_path "$ULHOST")"
[[ "$value" == *"\"$program\" record --every 10s --dir $DIR"* ]] || fail "the Run key holds: $value"
"$RUN" "$ULHOST" record --status --dir "$DIR" >"$WORK/status.txt" 2>&1
grep -q "^Installed:  yes" "$WORK/status.txt" || fail "--status does not see the installation"
grep -q "^Running:    no" "$WORK/status.txt" || fail "--status sees a recorder that was killed"
"$RUN" "$ULHOST" record --uninstall >"$WORK/uninstall.txt" 2>&1 || fail "--uninstall failed"
! run_value >/dev/null || fail "--uninstall left the Run key's value"
"$RUN" "$ULHOST" record --status --dir "$DIR" >"$WORK/status.txt" 2>&1
grep -q "^Installed:  no" "$WORK/status.txt" || fail "--status still sees an installation"
# Without --dir the folder comes from LOCALAPPDATA, however long it is.
long="$WORK/local/$(printf 'AppData%.0s' $(seq 40))"
# Set inside the prefix: Wine puts its own profile's value over one the
# program inherits from outside.
"$RUN" cmd /c "set LOCALAPPDATA=$(windows_path "$long")&& $(windows_path "$ULHOST") record --status" >"$WORK/status.txt" 2>&1 ||
  fail "record --status with a long LOCALAPPDATA failed"
grep -qF "Folder:     $(windows_path "$long")\\ulhost\\history" "$WORK/status.txt" ||
  fail "--status does not record under a long LOCALAPPDATA"
echo "recorded $before samples, killed, started again with the gap marked; the bundle holds the history"
