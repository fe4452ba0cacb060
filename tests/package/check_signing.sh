#!/usr/bin/env bash
# tools/package.sh --sign with a throwaway certificate: every shipped binary
# and the simulator carry an Authenticode signature that osslsigncode
# verifies against it, the checksums are those of the signed files, and the
# password, taken from WIFI_SIGN_PASSWORD only, is in no log. Without the
# password, or with a wrong one, nothing is released.
#   check_signing.sh <source tree> <windows build tree> <work folder>
set -euo pipefail

ROOT="$1" TREE="$2" WORK="$3"
OBJDUMP=x86_64-w64-mingw32-objdump
VERSION="$(sed -n 's/^#define WIFI_VERSION "\(.*\)"$/\1/p' "$TREE/version/wifi_version.h")"
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$WORK"
mkdir -p "$WORK"
cd "$WORK"
export WIFI_SIGN_PASSWORD="test-$(openssl rand -hex 12)"
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj "/CN=WiFiProvider test signing" \
  -addext "extendedKeyUsage=codeSigning" >openssl.log 2>&1 || { cat openssl.log; exit 1; }
openssl pkcs12 -export -inkey key.pem -in cert.pem -out signing.pfx -passout env:WIFI_SIGN_PASSWORD >>openssl.log 2>&1 ||
  { cat openssl.log; exit 1; }

"$ROOT/tools/package.sh" --sign signing.pfx "$TREE" dist >package.log 2>&1 || { cat package.log; fail "signing failed"; }
grep -q "^== signed with signing.pfx" package.log || fail "the package step does not say it signed: $(cat package.log)"
release="dist/WiFiProvider-$VERSION" simulator="dist/WiFiProvider-$VERSION-simulator"
for binary in "$release/WiFiProvider.dll" "$release/ulhost.exe" "$simulator/SolviApi.dll"; do
  osslsigncode verify -CAfile cert.pem -in "$binary" >verify.log 2>&1 || fail "$binary does not verify: $(cat verify.log)"
  grep -q "^Message digest algorithm *: SHA256$" verify.log || fail "$binary is not signed with SHA-256: $(cat verify.log)"
  "$OBJDUMP" -p "$binary" >headers.txt
  grep -q "^Entry 4 [0-9a-f]* 0*[1-9a-f][0-9a-f]* Security Directory" headers.txt ||
    fail "$binary has no security directory"
  # The folder's checksum is the signed file's.
  grep -qx "$(sha256sum <"$binary" | cut -d' ' -f1)  $(basename "$binary")" "$(dirname "$binary")/SHA256SUMS" ||
    fail "the checksum of $binary is not that of the signed file"
done
for folder in "$release" "$simulator"; do
  (cd "$folder" && sha256sum --quiet -c SHA256SUMS) || fail "$folder/SHA256SUMS does not match"
done
(cd dist && sha256sum --quiet -c SHA256SUMS) || fail "the archives' checksums do not match"
mkdir unpacked && unzip -q "$release.zip" -d unpacked
cmp -s "unpacked/$(basename "$release")/WiFiProvider.dll" "$release/WiFiProvider.dll" || fail "the archive holds an unsigned library"

# The password appears nowhere the release step writes.
! grep -rqF -- "$WIFI_SIGN_PASSWORD" package.log dist || fail "the password was written out"

# No password, or a wrong one: no release.
if env -u WIFI_SIGN_PASSWORD "$ROOT/tools/package.sh" --sign signing.pfx "$TREE" unset >unset.log 2>&1; then
  fail "a release was signed without WIFI_SIGN_PASSWORD"
fi
grep -q "WIFI_SIGN_PASSWORD" unset.log || fail "the refusal does not name the variable: $(cat unset.log)"
if WIFI_SIGN_PASSWORD="not-$WIFI_SIGN_PASSWORD" "$ROOT/tools/package.sh" --sign signing.pfx "$TREE" wrong >wrong.log 2>&1; then
  fail "a wrong password signed the release"
fi
! [ -f wrong/SHA256SUMS ] || fail "a failed signing left checksums of the archives"
! grep -qF -- "$WIFI_SIGN_PASSWORD" wrong.log || fail "the password was written out"
echo "signed and verified: $release"
