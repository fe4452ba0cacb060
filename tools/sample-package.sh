#!/usr/bin/env bash
# Builds the sample Windows Installer package (tests/e2e/wix/sample_product.wxs)
# with wixl, installs it for the machine into a Wine prefix and prints the
# codes to put into the provider's code lists:
#   tools/sample-package.sh <wine prefix>
# prints "ProductCode={...}" and "UpgradeCode={...}", one a line. Running it
# again replaces the earlier installation.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WIX="$ROOT/tests/e2e/wix"
SOURCE="$WIX/sample_product.wxs"
export WINEPREFIX="$(realpath -m "${1:?usage: tools/sample-package.sh <wine prefix>}")"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

code_of() { sed -n "s/.*$1=\"\({[0-9A-F-]*}\)\".*/\1/p" "$SOURCE" | head -n1; }
PRODUCT_CODE="$(code_of Id)"
UPGRADE_CODE="$(code_of UpgradeCode)"

# The first program run creates the prefix; the package lives on its drive C,
# so the installer's source stays where a real machine would keep it.
[ -f "$WINEPREFIX/system.reg" ] || { wine cmd /c exit >/dev/null 2>&1; wineserver -w; }
PACKAGES="$WINEPREFIX/drive_c/ProgramData/Zelqo/Packages"
mkdir -p "$PACKAGES"
(cd "$WIX" && wixl -o "$PACKAGES/sample_product.msi" "$SOURCE")

wine msiexec /x "$PRODUCT_CODE" /qn >/dev/null 2>&1 || true
wine msiexec /i 'C:\ProgramData\Zelqo\Packages\sample_product.msi' ALLUSERS=1 /qn

echo "ProductCode=$PRODUCT_CODE"
echo "UpgradeCode=$UPGRADE_CODE"
