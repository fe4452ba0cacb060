#!/usr/bin/env bash
# The released binaries under the tests: the release and simulator archives
# unpacked as support staff would (the simulator beside ulhost.exe), the DLL
# test on the released library, and the windows tree's end-to-end suite run
# against the unpacked programs in place of the tree's own.
#   tools/test_release.sh <dist folder> <windows build tree>
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DIST="$(cd "${1:?usage: tools/test_release.sh <dist folder> <windows build tree>}" && pwd)"
TREE="$(cd "${2:?usage: tools/test_release.sh <dist folder> <windows build tree>}" && pwd)"
NAME="WiFiProvider-$(sed -n 's/^#define WIFI_VERSION "\(.*\)"$/\1/p' "$TREE/version/wifi_version.h")"
UNPACKED="$TREE/release-under-test"

rm -rf "$UNPACKED"
(cd "$DIST" && sha256sum --quiet -c SHA256SUMS)
for archive in "$NAME" "$NAME-simulator"; do
  unzip -q "$DIST/$archive.zip" -d "$UNPACKED"
done
cp "$UNPACKED/$NAME-simulator/SolviApi.dll" "$UNPACKED/$NAME/"

sh "$ROOT/tests/dll/check_exports.sh" "$UNPACKED/$NAME/WiFiProvider.dll"
WIFI_E2E_RELEASE="$UNPACKED/$NAME" ctest --test-dir "$TREE" -j "${WIFI_JOBS:-$(nproc)}" -L e2e --output-on-failure
