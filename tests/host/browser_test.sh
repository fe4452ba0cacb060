#!/usr/bin/env bash
# The demo's report.html, history.html and watch.html in a real browser: the demo runs with
# a scenario that holds a hostile network name, headless chromium renders the
# pages, and their DOM and screenshots (kept in WORK) are checked; then the
# demo's report.json against the scenario and its archive against its folder.
#   browser_test.sh <source tree> <windows build tree> <work folder>
set -euo pipefail

ROOT="$1" TREE="$2" WORK="$3"
HERE="$ROOT/tests/host"

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
missing=()
command -v chromium >/dev/null || missing+=(chromium)
command -v python3 >/dev/null || missing+=(python3)
if [ "${#missing[@]}" -gt 0 ]; then
  echo "== installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

rm -rf "$WORK"
mkdir -p "$WORK"
scenario="$(printf 'Z:%s' "$HERE/browser_scenario.json" | tr / '\\')"
SOLVIAPI_SCENARIO="$scenario" DEMO_BUNDLE="$WORK/bundle" DEMO_WATCH="$WORK/watch" DEMO_HISTORY="$WORK/history" "$ROOT/tools/demo.sh" "$TREE" >"$WORK/demo.log" 2>&1 ||
  { cat "$WORK/demo.log"; exit 1; }

# No background traffic: the page is a local file and needs no network.
browser=(chromium --headless --disable-gpu --hide-scrollbars --window-size=1280,1800 --no-first-run
         --disable-quic --disable-background-networking --disable-component-update --disable-sync)
# Chromium's sandbox refuses to start as root; an ordinary user keeps it.
[ "$(id -u)" -eq 0 ] && browser+=(--no-sandbox)
page="file://$WORK/bundle/report.html"
# A profile of its own for each run: a second browser on one profile hands
# its work to the first and ends without doing it.
"${browser[@]}" --user-data-dir="$WORK/profile-dom" --dump-dom "$page" >"$WORK/dom.html" 2>"$WORK/chromium.log"
"${browser[@]}" --user-data-dir="$WORK/profile-shot" --screenshot="$WORK/report.png" "$page" >>"$WORK/chromium.log" 2>&1
python3 "$HERE/check_rendering.py" "$HERE/browser_scenario.json" "$WORK/dom.html" "$WORK/report.png"

# At 800 px wide the page must not scroll sideways: a page of the work
# folder measures it in a frame of that width, and the narrow screenshot is
# kept beside the wide one.
cat >"$WORK/measure.html" <<'PAGE'
<!DOCTYPE html><html><body><iframe id="frame" src="bundle/report.html" style="width:800px;height:900px;border:0"></iframe>
<p id="width">not measured</p><script>
document.getElementById("frame").addEventListener("load", function () {
  var page = this.contentDocument.documentElement;
  document.getElementById("width").textContent = page.scrollWidth + " " + page.clientWidth;
});
</script></body></html>
PAGE
"${browser[@]}" --user-data-dir="$WORK/profile-measure" --allow-file-access-from-files --virtual-time-budget=10000 \
  --dump-dom "file://$WORK/measure.html" >"$WORK/measure-dom.html" 2>>"$WORK/chromium.log"
python3 - "$WORK/measure-dom.html" <<'CHECK'
import re, sys
found = re.search(r'<p id="width">(\d+) (\d+)</p>', open(sys.argv[1], encoding="utf-8").read())
if not found:
    sys.exit("FAIL: the page's width at 800 px was not measured")
wide, shown = int(found.group(1)), int(found.group(2))
if wide > shown:
    sys.exit(f"FAIL: at 800 px the page is {wide} px wide and scrolls sideways")
print(f"at 800 px: {wide} of {shown} px, no sideways scroll")
CHECK
narrow=("${browser[@]/--window-size=1280,1800/--window-size=800,1800}")
"${narrow[@]}" --user-data-dir="$WORK/profile-narrow" --screenshot="$WORK/report-narrow.png" "$page" >>"$WORK/chromium.log" 2>&1
echo "screenshot: $WORK/report-narrow.png"
python3 "$HERE/check_report_json.py" "$HERE/browser_scenario.json" "$WORK/bundle"
python3 "$HERE/check_archive.py" "$WORK/bundle" "$WORK/bundle.zip"
echo "screenshot: $WORK/report.png"

# The demo's short watch: its chart drawn.
watch="file://$WORK/watch/watch.html"
"${browser[@]}" --user-data-dir="$WORK/profile-watch-dom" --dump-dom "$watch" >"$WORK/watch-dom.html" 2>>"$WORK/chromium.log"
"${browser[@]}" --user-data-dir="$WORK/profile-watch-shot" --screenshot="$WORK/watch.png" "$watch" >>"$WORK/chromium.log" 2>&1
python3 "$HERE/check_watch_rendering.py" "$WORK/watch-dom.html" "$WORK/watch.png"
echo "screenshot: $WORK/watch.png"

# The history the demo recorded before its bundle: the timeline drawn.
history="file://$WORK/bundle/history.html"
"${browser[@]}" --user-data-dir="$WORK/profile-history-dom" --dump-dom "$history" >"$WORK/history-dom.html" 2>>"$WORK/chromium.log"
"${browser[@]}" --user-data-dir="$WORK/profile-history-shot" --screenshot="$WORK/history.png" "$history" >>"$WORK/chromium.log" 2>&1
python3 "$HERE/check_history_rendering.py" "$WORK/history-dom.html" "$WORK/history.png"
echo "screenshot: $WORK/history.png"

# A watch of 20 s stopped with Ctrl+C after a dozen samples: its axis must
# end where it stopped.
. "$HERE/ctrl_c.sh"
SOLVIAPI_SCENARIO="$(windows_path "$ROOT/simulator/watch_scenario.json")" \
  "$TREE/wine-run" "$TREE/demo/ulhost.exe" watch --for 20s --every 200ms --scan-every 200ms \
  --out "$(windows_path "$WORK/stopped")" >"$WORK/stopped.log" 2>&1 &
interrupt_when $! csv_rows_at_least 13 "$WORK/stopped/watch.csv"
[ "$status" -eq 0 ] || { cat "$WORK/stopped.log"; exit 1; }
stopped="file://$WORK/stopped/watch.html"
"${browser[@]}" --user-data-dir="$WORK/profile-stopped-dom" --dump-dom "$stopped" >"$WORK/stopped-dom.html" 2>>"$WORK/chromium.log"
"${browser[@]}" --user-data-dir="$WORK/profile-stopped-shot" --screenshot="$WORK/watch-stopped.png" "$stopped" \
  >>"$WORK/chromium.log" 2>&1
python3 "$HERE/check_watch_rendering.py" "$WORK/stopped-dom.html" "$WORK/watch-stopped.png" stopped
echo "screenshot: $WORK/watch-stopped.png"
