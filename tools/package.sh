#!/usr/bin/env bash
# A release from a built Windows tree, as an integrator ships it:
#   <dist>/WiFiProvider-VERSION/            WiFiProvider.dll, ulhost.exe, the sample
#       configuration, ULHOST.txt, LICENSE.txt, THIRD-PARTY-NOTICES.txt, the
#       integration kit (include/, samples/, docs/), SHA256SUMS
#   <dist>/WiFiProvider-VERSION-symbols/    the PDB of every binary, SHA256SUMS
#   <dist>/WiFiProvider-VERSION-simulator/  the simulated SolviApi.dll, a test tool
#   <dist>/NAME.zip                         each of the three folders
#   <dist>/SHA256SUMS                       the three archives
# Each binary carries no debug information, only its CodeView record, which
# names its PDB in the symbols archive by file name and GUID. The bytes
# depend on the commit alone: no link time, every file and archive member
# dated SOURCE_DATE_EPOCH (by default the commit's time), archives in name
# order. --sign signs every binary with Authenticode (SHA-256) before the
# checksums are taken; the certificate's password comes from the environment
# variable WIFI_SIGN_PASSWORD only.
#   tools/package.sh [--sign FILE.pfx [--timestamp URL]] <windows build tree> <dist folder>
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
usage() {
  echo "usage: tools/package.sh [--sign FILE.pfx [--timestamp URL]] <windows build tree> <dist folder>" >&2
  exit 2
}
SIGN="" TIMESTAMP=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sign) [ $# -ge 2 ] || usage; SIGN="$2"; shift 2 ;;
    --timestamp) [ $# -ge 2 ] || usage; TIMESTAMP="$2"; shift 2 ;;
    --*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || usage
[ -z "$TIMESTAMP" ] || [ -n "$SIGN" ] || usage
TREE="$(cd "$1" && pwd)"
DIST="$2"
if [ -n "$SIGN" ]; then
  [ -f "$SIGN" ] || { echo "package: no certificate $SIGN" >&2; exit 1; }
  [ -n "${WIFI_SIGN_PASSWORD+set}" ] || { echo "package: --sign reads the password from WIFI_SIGN_PASSWORD, which is not set" >&2; exit 1; }
  SIGN="$(realpath "$SIGN")"
fi

export LC_ALL=C TZ=UTC
VERSION="$(sed -n 's/^#define WIFI_VERSION "\(.*\)"$/\1/p' "$TREE/version/wifi_version.h" 2>/dev/null || true)"
[ -n "$VERSION" ] || { echo "package: $TREE is not a built Windows tree" >&2; exit 1; }
NAME="WiFiProvider-$VERSION"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || echo 315532800)"
fi
# A zip archive cannot date a file before 1980.
[ "$SOURCE_DATE_EPOCH" -ge 315532800 ] || SOURCE_DATE_EPOCH=315532800

# ship BINARY FOLDER: the binary into FOLDER without the DWARF sections the
# runtime's objects bring, its PDB into the symbols folder. The sections
# follow everything the image maps, so the PDB still describes it.
ship() {
  local pdb="${1%.*}.pdb"
  [ -f "$pdb" ] || { echo "package: $1 has no PDB beside it" >&2; exit 1; }
  llvm-objcopy-14 --strip-debug "$1" "$2/$(basename "$1")"
  cp "$pdb" "$SYMBOLS/"
}

# sign BINARY: signed in place.
sign() {
  [ -n "$SIGN" ] || return 0
  local args=(sign -pkcs12 "$SIGN" -readpass /dev/stdin -h sha256 -n WiFiProvider -in "$1" -out "$1.signed")
  [ -z "$TIMESTAMP" ] || args+=(-ts "$TIMESTAMP")
  printf '%s' "$WIFI_SIGN_PASSWORD" | osslsigncode "${args[@]}" >"$DIST/.sign.log" 2>&1 ||
    { cat "$DIST/.sign.log" >&2; echo "package: signing $(basename "$1") failed" >&2; exit 1; }
  mv "$1.signed" "$1"
}

# text FILE OUT: a text for Windows readers, with CR LF line ends.
text() { sed 's/\r*$/\r/' "$1" >"$2"; }

# seal FOLDER: its checksums, its files dated and with plain modes, then the
# folder as one archive beside it, members in name order.
seal() {
  (cd "$1" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | sort | xargs -d '\n' sha256sum -- >SHA256SUMS)
  find "$1" -type d -exec chmod 755 {} +
  find "$1" -type f -exec chmod 644 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  (cd "$DIST" && find "$(basename "$1")" | sort | zip -qX -@ "$(basename "$1").zip")
}

mkdir -p "$DIST"
DIST="$(cd "$DIST" && pwd)"
RELEASE="$DIST/$NAME" SYMBOLS="$DIST/$NAME-symbols" SIMULATOR="$DIST/$NAME-simulator"
for folder in "$RELEASE" "$SYMBOLS" "$SIMULATOR"; do
  rm -rf "$folder" "$folder.zip"
  mkdir "$folder"
done
rm -f "$DIST/SHA256SUMS"

ship "$TREE/provider/WiFiProvider.dll" "$RELEASE"
ship "$TREE/demo/ulhost.exe" "$RELEASE"
ship "$TREE/sim/full/SolviApi.dll" "$SIMULATOR"
for binary in "$RELEASE/WiFiProvider.dll" "$RELEASE/ulhost.exe" "$SIMULATOR/SolviApi.dll"; do
  sign "$binary"
done

cp "$ROOT/config/WiFiProvider.xml" "$RELEASE/"
# The README's ulhost section for the support engineer in the release folder:
# without its picture, its paragraphs marked for developers, and the asides
# that name the source tree's files.
awk '/^## / { on = /^## ulhost: / } /^<!-- developer -->$/ { dev = 1 } on && !dev && !/^!\[/; /^<!-- \/developer -->$/ { dev = 0 }' \
  "$ROOT/README.md" | perl -pe 's/ \([^()]*`(?:\.\/run|(?:host|simulator|tests|tools|cmake)\/)[^()]*\)//g' | cat -s >"$DIST/.ULHOST.md"
text "$DIST/.ULHOST.md" "$RELEASE/ULHOST.txt"
rm "$DIST/.ULHOST.md"
mkdir "$RELEASE/include" "$RELEASE/samples" "$RELEASE/docs"
cp "$ROOT/include/wifi_provider.h" "$RELEASE/include/"
cp "$ROOT/samples/minimal_host.c" "$RELEASE/samples/"
cp "$ROOT/docs/integration.md" "$ROOT/docs/report.xsd" "$ROOT/docs/report-json.md" "$RELEASE/docs/"
for folder in "$RELEASE" "$SIMULATOR"; do
  text "$ROOT/LICENSE" "$folder/LICENSE.txt"
done
"$ROOT/tools/third_party_notices.sh" "$TREE" "$SYMBOLS" "$RELEASE/THIRD-PARTY-NOTICES.txt" "WiFiProvider $VERSION" \
  "$RELEASE/WiFiProvider.dll" "$RELEASE/ulhost.exe"
"$ROOT/tools/third_party_notices.sh" "$TREE" "$SYMBOLS" "$SIMULATOR/THIRD-PARTY-NOTICES.txt" "WiFiProvider $VERSION simulator" \
  "$SIMULATOR/SolviApi.dll"

for folder in "$RELEASE" "$SYMBOLS" "$SIMULATOR"; do
  seal "$folder"
done
(cd "$DIST" && sha256sum -- "$NAME.zip" "$NAME-symbols.zip" "$NAME-simulator.zip" >SHA256SUMS)
rm -f "$DIST/.sign.log"
if [ -n "$SIGN" ]; then
  echo "== signed with $(basename "$SIGN")${TIMESTAMP:+, time-stamped by $TIMESTAMP}"
else
  echo "== unsigned: --sign FILE.pfx (password in WIFI_SIGN_PASSWORD) signs the binaries"
fi
echo "== $DIST"
(cd "$DIST" && ls -l "$NAME.zip" "$NAME-symbols.zip" "$NAME-simulator.zip")
