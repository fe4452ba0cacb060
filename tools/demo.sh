#!/usr/bin/env bash
# The demo: a Wine prefix seeded as a machine with the wireless software
# installed, and ulhost collecting a full support bundle there from the real
# provider and the simulated adapter library's default scenario.
#   tools/demo.sh <windows build tree>
# SOLVIAPI_SCENARIO (a Windows path) picks another scenario; DEMO_BUNDLE
# moves the bundle (default: <tree>/demo/bundle). Then a short watch of the
# simulator's scripted scenario, which walks the signal down, drops the link
# and roams; DEMO_WATCH moves its folder (default: <tree>/demo/watch).
# Before the bundle, the recorder records a few seconds of that scenario,
# so that the bundle holds a history; DEMO_HISTORY moves the recording
# (default: <tree>/demo/history).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TREE="$(cd "${1:?usage: tools/demo.sh <windows build tree>}" && pwd)"
DEMO="$TREE/demo"
BUNDLE="${DEMO_BUNDLE:-$DEMO/bundle}"
WATCH="${DEMO_WATCH:-$DEMO/watch}"
HISTORY="${DEMO_HISTORY:-$DEMO/history}"
RUN="$TREE/wine-run"
# A prefix of the demo's own: the seeded keys would change what the
# end-to-end tests find in the tree's test prefix.
export WINEPREFIX="${WINEPREFIX:-$TREE/demo-wineprefix}"

windows_path() { printf 'Z:%s' "$(realpath -m "$1")" | tr / '\\'; }

# The first program run creates the prefix; seeding needs its drive C.
"$RUN" cmd /c exit >/dev/null 2>&1 || true

INSTALL_DIR="$WINEPREFIX/drive_c/Program Files/Zelqo/Wireless"
mkdir -p "$INSTALL_DIR/UnifiedLogging"
printf '%s\r\n' \
  "2026-12-22 09:14:02.118 [SolviSvc] service started, API 13.5.0" \
  "2026-12-22 09:14:02.530 [SolviSvc] adapter 0: scan complete, 6 networks" \
  "2026-12-22 09:14:07.902 [SolviSvc] adapter 0: associated, channel 36, -51 dBm" \
  > "$INSTALL_DIR/UnifiedLogging/SolviLog.log"
printf '%s\r\n' \
  "ds: profile 'Office' selected (WPA2-Enterprise, PEAP)" \
  "ds: 802.1X authentication succeeded in 412 ms" \
  > "$INSTALL_DIR/UnifiedLogging/ds-debug.log"

# The vendor's keys and a sample network adapter class tree, for the
# registry section of the report.
REG="$DEMO/demo-seed.reg"
mkdir -p "$DEMO"
cat > "$REG" <<'REGFILE'
REGEDIT4

[HKEY_LOCAL_MACHINE\SOFTWARE\Zelqo\Wireless]
"InstallDir"="C:\\Program Files\\Zelqo\\Wireless\\"
"Version"="13.5.0.112"
"LogLevel"=dword:00000007

[HKEY_LOCAL_MACHINE\SOFTWARE\Zelqo\WirelessCommon]
"SharedComponents"="C:\\Program Files\\Common Files\\Zelqo\\"
"TelemetryEnabled"=dword:00000000

[HKEY_LOCAL_MACHINE\SOFTWARE\Zelqo\WiMax]
"Installed"=dword:00000000

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4D36E972-E325-11CE-BFC1-08002BE10318}\0100]
"DriverDesc"="Zelqo AirLink 5120 a/b/g/n Mini Card"
"ProviderName"="Zelqo"
"DriverVersion"="12.4.0.21"
"DriverDate"="10-12-2026"
"MatchingDeviceId"="pci\\ven_1a2b&dev_4229"
"NetCfgInstanceId"="{6B1E3A52-0C7D-4E8F-9A1B-2D3C4E5F6A70}"
"*PhysicalMediaType"=dword:00000009
"PreferredBand"="3"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4D36E972-E325-11CE-BFC1-08002BE10318}\0100\Ndi\Params\RoamAggressiveness]
"ParamDesc"="Roaming Aggressiveness"
"default"="2"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4D36E972-E325-11CE-BFC1-08002BE10318}\0101]
"DriverDesc"="Zelqo AirLink 2410 b/g USB Adapter"
"ProviderName"="Zelqo"
"DriverVersion"="9.2.1.7"
"MatchingDeviceId"="usb\\vid_1a2b&pid_0f21"
"NetCfgInstanceId"="{0F5D2C41-9B3E-4A7D-8C6B-1E2F3A4B5C6D}"
REGFILE
"$RUN" regedit /s "$(windows_path "$REG")"

# A sample Windows Installer package, installed, and its codes in the lists
# the provider reports installation information for.
CODES="$("$ROOT/tools/sample-package.sh" "$WINEPREFIX")"
code() { sed -n "s/^$1=//p" <<<"$CODES"; }
for list in ProductCode UpgradeCode; do
  "$RUN" reg add 'HKLM\SOFTWARE\Zelqo\Wireless' /v "${list}s" /t REG_MULTI_SZ /d "$(code "$list")" /f >/dev/null
done

# The provider writes its registry exports into TEMP under the current
# directory; run where the demo's programs are.
rm -rf "$BUNDLE" "$BUNDLE.zip" "$HISTORY"
cd "$DEMO"
# A few seconds of history, ended with Ctrl+C (Wine turns SIGINT into it).
SOLVIAPI_SCENARIO="$(windows_path "$ROOT/simulator/watch_scenario.json")" \
  "$RUN" "$DEMO/ulhost.exe" record --every 200ms --dir "$(windows_path "$HISTORY")" &
recorder=$!
for _ in $(seq 300); do
  [ "$(cat "$HISTORY"/history-*.jsonl 2>/dev/null | grep -c '"type":"sample"')" -ge 15 ] && break
  sleep 0.1
done
kill -INT "$recorder"
wait "$recorder" || true
status=0
"$RUN" "$DEMO/ulhost.exe" report --all --zip --out "$(windows_path "$BUNDLE")" --dir "$(windows_path "$HISTORY")" ||
  status=$?
echo
echo "report.html: $BUNDLE/report.html"
echo "history:     $BUNDLE/history.html (recorded into $HISTORY)"
echo "archive:     $BUNDLE.zip"
[ "$status" -eq 0 ] || exit "$status"

echo
rm -rf "$WATCH"
# The scripted scenario scripts its scan lists call by call, so the demo
# asks for one at every tick, as --scan-every can; a real watch asks every
# 30 s by default.
SOLVIAPI_SCENARIO="$(windows_path "$ROOT/simulator/watch_scenario.json")" \
  "$RUN" "$DEMO/ulhost.exe" watch --for 3s --every 200ms --scan-every 200ms --out "$(windows_path "$WATCH")"
echo
echo "watch.html: $WATCH/watch.html"

# What to try next, by hand, on this prefix.
cat <<NEXT

Next, by hand, on the demo's prefix (its keys, logs and package stay):
  cd "$DEMO" && export WINEPREFIX="$WINEPREFIX"
  "$RUN" ulhost.exe caps
  "$RUN" ulhost.exe report --all --out mybundle      # then open $DEMO/mybundle/report.html
  "$RUN" ulhost.exe report --all --redact --zip --out redacted
  SOLVIAPI_SCENARIO='$(windows_path "$ROOT/simulator/watch_scenario.json")' "$RUN" ulhost.exe watch --for 20s --every 500ms --out mywatch
  "$RUN" ulhost.exe --help
NEXT
