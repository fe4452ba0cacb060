#!/usr/bin/env bash
# The integration kit against the real DLL: the sample host, built from the
# kit's header alone, runs under Wine as an integrator's host would, and
# every report it takes validates against docs/report.xsd. The schema in
# turn refuses reports that break its order or its types.
# WIFI_E2E_RELEASE (a folder holding WiFiProvider.dll and the simulated
# SolviApi.dll) puts a release's binaries under test instead of the tree's.
#   check_sample_host.sh <source tree> <wine-run> <minimal_host.exe> <WiFiProvider.dll> <SolviApi.dll> <work folder>
set -euo pipefail

ROOT="$1" RUN="$2" HOST="$3" DLL="$4" SIMULATOR="$5" WORK="$6"
if [ -n "${WIFI_E2E_RELEASE:-}" ]; then
  DLL="$WIFI_E2E_RELEASE/WiFiProvider.dll" SIMULATOR="$WIFI_E2E_RELEASE/SolviApi.dll"
fi
SCHEMA="$ROOT/docs/report.xsd"
fail() { echo "FAIL: $*"; exit 1; }
windows_path() { printf 'Z:%s' "$(realpath -m "$1")" | tr / '\\'; }

# The header's ordinals name the library's exports: WIFI_ORDINAL_GET_PROVIDER_INFO
# is GetProviderInfo's.
header="$(sed -n 's/^#define WIFI_ORDINAL_\([A-Z_]*\) \([0-9]*\)$/\1 \2/p' "$ROOT/include/wifi_provider.h" |
  awk '{ n = split(tolower($1), w, "_"); name = ""; for (i = 1; i <= n; i++) name = name toupper(substr(w[i], 1, 1)) substr(w[i], 2); print name, $2 }' | sort)"
dump="$(x86_64-w64-mingw32-objdump -p "$DLL")"
base="$(echo "$dump" | sed -n 's/^Ordinal Base\t*//p')"
exports="$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -E '^\s+\[' |
  sed -E 's/^\s+\[\s*([0-9]+)\] (.*)$/\2 \1/' | awk -v base="$base" '{ print $1, $2 + base }' | sort)"
[ "$(echo "$header" | wc -l)" = 9 ] && [ "$header" = "$exports" ] || fail "the header's ordinals:
$header
the library's exports:
$exports"

rm -rf "$WORK"
mkdir -p "$WORK/host" "$WORK/alone" "$WORK/reports"
# The provider finds the adapter library beside the host program.
cp "$HOST" "$DLL" "$SIMULATOR" "$WORK/host/"
cp "$HOST" "$DLL" "$WORK/alone/"
CONFIG="$(windows_path "$ROOT/config/WiFiProvider.xml")"

# sample FOLDER NAME [NAME=VALUE]...: the sample's report as reports/NAME.xml,
# its messages in reports/NAME.log; the exit code is the sample's.
sample() {
  local folder="$1" name="$2"
  shift 2
  (cd "$WORK/$folder" && "$RUN" minimal_host.exe WiFiProvider.dll "$CONFIG" "$(windows_path "$WORK/reports/$name.xml")" "$@" \
    >"$WORK/reports/$name.log" 2>&1)
}
valid() {
  xmllint --noout --schema "$SCHEMA" "$1" >"$1.schema.log" 2>&1 || fail "$1 does not validate: $(cat "$1.schema.log")"
}

SECTIONS=(GAI=1 GDI=1 GAC=1 GVI=1 GAF=1 GCI=1 GPS=1 GSP=1 GCCX=1 TCPIPINFO=1 TCPIPBOUND=1 IBSSPREF=1 SUPRATES=1
          IBSSPOWER=1 TXRXSTAT=1 ASSOCSTAT=1 SCANLIST=1)

# Every adapter section from the simulator's default scenario: the buffer is
# grown once to the length the provider asked for, and the notifications
# arrive while the report is made.
sample host all "${SECTIONS[@]}" || fail "the sample failed: $(cat "$WORK/reports/all.log")"
log="$(tr -d '\r' <"$WORK/reports/all.log")"
length="$(echo "$log" | sed -n 's/^report of \([0-9]*\) characters.*/\1/p')"
[ -n "$length" ] || fail "no report length in: $log"
echo "$log" | grep -qx "buffer of 64 characters too small, growing to $((length + 1))" || fail "the buffer did not grow to the report's length and one: $log"
[ "$(echo "$log" | head -n1)" = "report started" ] || fail "ReportStarted is not the first notification: $log"
echo "$log" | grep -qx "progress: Generating Wifi Adapter List ..." || fail "no progress notification: $log"
[ "$(wc -m <"$WORK/reports/all.xml")" = "$length" ] || fail "the file holds $(wc -m <"$WORK/reports/all.xml") characters, not $length"
valid "$WORK/reports/all.xml"
for element in AdapterInfo CardType Interrupt Driver AdapterFeatures ConnectionInformation Policies SignalParams CCXv2 \
               TCPIPInfo TCPIPBound IBSSPreferences SupportedRates IbssTxPower TxRxStats AssocStats BSSID; do
  grep -q "<$element>" "$WORK/reports/all.xml" || fail "the report with every section lacks $element"
done

# The capabilities the sample set are the ones the report follows.
sample host bare || fail "the sample failed: $(cat "$WORK/reports/bare.log")"
valid "$WORK/reports/bare.xml"
! grep -q "<AdapterInfo>\|<ScanList>" "$WORK/reports/bare.xml" || fail "a report without capabilities holds sections"
grep -q "<CurrentProfile>" "$WORK/reports/bare.xml" || fail "the always-written sections are missing"

# The device, configuration and version parts stand in the adapter without GAI.
sample host hardware GDI=1 GAC=1 GVI=1 SCANLIST=1 || fail "the sample failed: $(cat "$WORK/reports/hardware.log")"
valid "$WORK/reports/hardware.xml"

# No adapter library: the construction error in the report.
sample alone alone "${SECTIONS[@]}" || fail "the sample failed: $(cat "$WORK/reports/alone.log")"
valid "$WORK/reports/alone.xml"
grep -q "<NoAdapter/>" "$WORK/reports/alone.xml" || fail "no NoAdapter element without the adapter library"
grep -q "<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR>" "$WORK/reports/alone.xml" || fail "no error for the missing library"

# The scenarios of the end-to-end tests: two adapters, fields that differ
# everywhere, a failing list, a scan list that claims more than it holds.
for scenario in "$ROOT"/tests/e2e/scenarios/*.json; do
  name="$(basename "$scenario" .json)"
  SOLVIAPI_SCENARIO="$(windows_path "$scenario")" sample host "$name" "${SECTIONS[@]}" ||
    fail "the sample failed on $name: $(cat "$WORK/reports/$name.log")"
  valid "$WORK/reports/$name.xml"
done

# The registry section's removable files, on a run whose TEMP exists.
mkdir -p "$WORK/host/TEMP"
sample host registry GENREG=1 GAI=1 || fail "the sample failed: $(cat "$WORK/reports/registry.log")"
valid "$WORK/reports/registry.xml"
[ "$(grep -o '<RC_FILE_TAG CLEANUP="1">' "$WORK/reports/registry.xml" | wc -l)" = 5 ] || fail "not five removable files"

# The installation sections, in a prefix of their own where the sample
# package is installed and its codes are in the code lists.
PREFIX="$WORK/installed-prefix"
codes="$("$ROOT/tools/sample-package.sh" "$PREFIX" 2>"$WORK/sample-package.log")" ||
  fail "the sample package did not install: $(cat "$WORK/sample-package.log")"
product="$(echo "$codes" | sed -n 's/^ProductCode=//p')" upgrade="$(echo "$codes" | sed -n 's/^UpgradeCode=//p')"
for list in "UpgradeCodes $upgrade" "ProductCodes $product"; do
  WINEPREFIX="$PREFIX" "$RUN" reg add 'HKLM\SOFTWARE\Zelqo\Wireless' /v "${list%% *}" /t REG_MULTI_SZ /d "${list#* }" /f \
    >/dev/null 2>&1 || fail "cannot set ${list%% *}"
done
WINEPREFIX="$PREFIX" sample host installation INSTALINFO=1 || fail "the sample failed: $(cat "$WORK/reports/installation.log")"
valid "$WORK/reports/installation.xml"
grep -q "<UpgradeCode><Code>$upgrade</Code><RelatedProducts><ProductName>" "$WORK/reports/installation.xml" ||
  fail "no related product for the upgrade code: $(cat "$WORK/reports/installation.xml")"
grep -q "<ProductCode><ProductName>[^<]" "$WORK/reports/installation.xml" || fail "no properties for the product code"

# Usage and a library that is not there.
sample host usage-no-pair NOTAPAIR && fail "a setting without = was taken"
[ $? = 2 ] || fail "a setting without = does not exit with 2"
(cd "$WORK/host" && "$RUN" minimal_host.exe nowhere.dll "$CONFIG" out.xml >/dev/null 2>&1) && fail "a missing library was loaded"
[ $? = 1 ] || fail "a missing library does not exit with 1"

# The schema is no rubber stamp: each of these breaks what it holds.
report="$WORK/reports/all.xml"
mutations=(
  "an element renamed|s|<RSSI>|<Rssi>|;s|</RSSI>|</Rssi>|"
  "text in a number|s|<Channel>[0-9]*</Channel>|<Channel>six</Channel>|"
  "a signed number out of range|s|<AdapterProtocol>[-0-9]*</AdapterProtocol>|<AdapterProtocol>2147483648</AdapterProtocol>|"
  "an unsigned number below 0|s|<ApCnt>[0-9]*</ApCnt>|<ApCnt>-1</ApCnt>|"
  "a MAC address in lower case|s|<BSSID>\([0-9A-F:]*\)</BSSID>|<BSSID>aa:bb:cc:dd:ee:ff</BSSID>|"
  "text in an error of a section|s|<Policies>|<Policies><UL_ERROR>x</UL_ERROR>|"
  "two sections swapped|s|\(<SignalParams>.*</SignalParams>\)\(.*\)\(<PowerSaveInfo>.*</PowerSaveInfo>\)|\3\2\1|"
  "an always-written section left out|s|<CurrentProfile>.*</CurrentProfile>||"
  "an unknown attribute|s|<Adapter>|<Adapter id=\"1\">|"
)
for mutation in "${mutations[@]}"; do
  what="${mutation%%|*}"
  tr '\n' '\001' <"$report" | sed "${mutation#*|}" | tr '\001' '\n' >"$WORK/mutated.xml"
  ! cmp -s "$report" "$WORK/mutated.xml" || fail "the mutation \"$what\" changed nothing"
  ! xmllint --noout --schema "$SCHEMA" "$WORK/mutated.xml" >/dev/null 2>&1 || fail "the schema takes a report with $what"
done
echo "the sample host's reports validate, and the schema refuses ${#mutations[@]} broken ones"
