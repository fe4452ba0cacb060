#!/usr/bin/env bash
# report --redact at disk speed: a 500 MB log with 6 and with 256 network
# names, against report --zip and a plain copy of the same log, and a bundle
# of 20 adapters x 256 networks redacted against plain. ulhost.exe under
# Wine in the benchmarks' prefix; min, median and max of the rounds.
set -euo pipefail
BUILD="$(realpath "$1")"
ROUNDS="${WIFI_BENCH_ROUNDS:-3}"
SIZE_MB="${WIFI_BENCH_LOG_MB:-500}"
export WINEPREFIX="$BUILD/windows/bench-prefix"
RUN="$BUILD/windows/wine-run"
DEMO="$BUILD/windows/demo"
WORK="$BUILD/windows/bench-work/redaction"
rm -rf "$WORK"
mkdir -p "$WORK/install/UnifiedLogging"
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# Scenarios: one adapter with N networks, and 20 adapters with 256 each.
python3 - "$WORK" <<'PY'
import json, sys, random
work = sys.argv[1]
random.seed(1)
def network(a, k):
    return {"SSID": f"Branch Office {a}-{k}", "BSSID": "9C:B6:%02X:%02X:%02X:%02X" % (a, k >> 8, k & 255, 7),
            "RSSI": -40 - k % 50, "Channel": 1 + k % 11}
def adapter(a, n):
    return {"AdapterId": a + 1, "AdapterName": f"Wi-Fi {a}", "MACAddress": "00:1B:21:7A:%02X:C4" % a,
            "functions": {"GetHwRadioState": {"result": 0, "value": 1},
                          "GetAssociationStatus": {"result": 0, "value": 1},
                          "WifiGetCurrentProfile": {"result": 0, "ProfileName": f"Branch Office {a}-0",
                                                    "SSID": f"Branch Office {a}-0", "OpMode": 1},
                          "WifiGetScanList": {"result": 0, "networks": [network(a, k) for k in range(n)]},
                          "WifiGetTcpipConfigInfo": {"result": 0, "IPAddress": "172.20.4.9",
                                                     "SubnetMask": "255.255.255.0", "DefaultGateway": "172.20.4.1",
                                                     "PrimaryDNS": "172.20.8.8", "Domain": "branch.example"}}}
for name, adapters, n in (("six", 1, 6), ("many", 1, 256), ("fleet", 20, 256)):
    with open(f"{work}/{name}.json", "w") as f:
        json.dump({"adapters": [adapter(a, n) for a in range(adapters)]}, f)
PY

# The log: lines as a driver's log writes them, names of the 256 networks,
# addresses, times and versions among plain words.
python3 - "$WORK/install/UnifiedLogging/SolviLog.log" "$SIZE_MB" <<'PY'
import sys, random
path, size = sys.argv[1], int(sys.argv[2]) << 20
random.seed(2)
words = "scan complete roam candidate beacon lost retry association state changed driver event queue".split()
lines = []
for i in range(20000):
    k = random.randrange(256)
    lines.append(f"2026-12-25 09:{i % 60:02d}:{i * 7 % 60:02d}.{i % 1000:03d} [wlan] {random.choice(words)} "
                 f"{random.choice(words)} 'Branch Office 0-{k}' bssid 9c:b6:00:{k >> 8:02x}:{k & 255:02x}:07 "
                 f"ip 172.20.4.{k % 250 + 1} gw 172.20.4.1 rssi -{40 + k % 50} fw 12.4.0.21 {random.choice(words)}\r\n")
block = "".join(lines).encode()
with open(path, "wb") as f:
    written = 0
    while written < size:
        f.write(block)
        written += len(block)
PY
LOG_BYTES=$(stat -c %s "$WORK/install/UnifiedLogging/SolviLog.log")
"$RUN" reg add 'HKLM\SOFTWARE\Zelqo\Wireless' /v InstallDir /t REG_SZ /d "$(windows_path "$WORK/install/")" /f >/dev/null

# One timed run: seconds, and the peak resident memory in MiB.
timed() {
  local scenario="$1"; shift
  rm -rf "$WORK/out" "$WORK/out.zip"
  local start end
  start=$(date +%s.%N)
  SOLVIAPI_SCENARIO="$(windows_path "$WORK/$scenario.json")" /usr/bin/time -f '%M' -o "$WORK/rss" \
    "$RUN" "$DEMO/ulhost.exe" report --all --set GENREG=0 --set INSTALINFO=0 --out "$(windows_path "$WORK/out")" "$@" \
    >"$WORK/last.log" 2>&1
  end=$(date +%s.%N)
  echo "$start $end $(cat "$WORK/rss")" | awk '{ printf "%.3f %.0f\n", $2 - $1, $3 / 1024 }'
}

# min, median, max of the numbers on standard input.
spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[1], v[int((NR + 1) / 2)], v[NR] }'; }

measure() {
  local label="$1" scenario="$2"; shift 2
  local times="" memory=""
  for _ in $(seq "$ROUNDS"); do
    read -r seconds rss < <(timed "$scenario" "$@")
    times+="$seconds"$'\n'
    memory+="$rss"$'\n'
  done
  read -r low median high < <(printf '%s' "$times" | spread)
  read -r _ _ peak < <(printf '%s' "$memory" | spread)
  echo "$label $low $median $high $peak"
}

results="$WORK/results"
: >"$results"
# With the log absent the same runs give the fixed cost of a bundle.
mv "$WORK/install/UnifiedLogging/SolviLog.log" "$WORK/SolviLog.log"
measure fixed six --redact >>"$results"
mv "$WORK/SolviLog.log" "$WORK/install/UnifiedLogging/SolviLog.log"
measure copy six >>"$results"
measure zip six --zip >>"$results"
measure redact-6 six --redact >>"$results"
measure redact-256 many --redact >>"$results"
rm "$WORK/install/UnifiedLogging/SolviLog.log"
measure fleet-plain fleet >>"$results"
measure fleet-redact fleet --redact >>"$results"
"$RUN" reg delete 'HKLM\SOFTWARE\Zelqo\Wireless' /v InstallDir /f >/dev/null

awk -v bytes="$LOG_BYTES" '
  { low[$1] = $2; median[$1] = $3; high[$1] = $4; peak[$1] = $5 }
  END {
    mb = bytes / 1e6; fixed = median["fixed"]
    printf "log of %.0f MB; a bundle without it: %.2f s (median)\n", mb, fixed
    printf "%-12s %9s %9s %9s   %-28s %s\n", "run", "min s", "median s", "max s", "MB/s past the fixed cost", "peak MiB"
    n = split("copy zip redact-6 redact-256", runs, " ")
    for (i = 1; i <= n; ++i) {
      r = runs[i]
      printf "%-12s %9.2f %9.2f %9.2f   %5.1f / %5.1f / %5.1f (max/median/min) %6d\n", r, low[r], median[r], high[r],
             mb / (low[r] - fixed), mb / (median[r] - fixed), mb / (high[r] - fixed), peak[r]
    }
    printf "redact against zip (medians): 6 names %.2f x its speed, 256 names %.2f x\n",
           (median["zip"] - fixed) / (median["redact-6"] - fixed), (median["zip"] - fixed) / (median["redact-256"] - fixed)
    for (i = 1; i <= 2; ++i) {
      r = i == 1 ? "fleet-plain" : "fleet-redact"
      printf "%-12s %9.2f %9.2f %9.2f   %28s %6d\n", r, low[r], median[r], high[r], "", peak[r]
    }
    printf "20 adapters x 256 networks: redacted %.2f x the plain bundle (medians)\n", median["fleet-redact"] / median["fleet-plain"]
  }' "$results"
