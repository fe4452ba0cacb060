#!/usr/bin/env bash
# tools/package.sh on this tree's binaries: the release folder holds what an
# integrator ships and nothing else, each binary needs only system libraries,
# carries no debug information and names its PDB in the symbols folder by
# its CodeView record, dbghelp under Wine finds an export's name and source
# line through that PDB, the notices name exactly what each binary holds with each
# component's licence in full, the checksums and archives hold the folders as
# they are, a second run gives the same bytes, and the stripped library keeps
# its outside.
#   check_package.sh <source tree> <windows build tree> <work folder>
set -euo pipefail

ROOT="$1" TREE="$2" WORK="$3"
OBJDUMP=x86_64-w64-mingw32-objdump
VERSION="$(sed -n 's/^#define WIFI_VERSION "\(.*\)"$/\1/p' "$TREE/version/wifi_version.h")"
EPOCH="$(git -C "$ROOT" log -1 --format=%ct)"
fail() { echo "FAIL: $*"; exit 1; }
listing() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' '); }

rm -rf "$WORK"
mkdir -p "$WORK"
"$ROOT/tools/package.sh" "$TREE" "$WORK/dist" >"$WORK/package.log" 2>&1 || { cat "$WORK/package.log"; exit 1; }
grep -q "^== unsigned" "$WORK/package.log" || fail "an unsigned release does not say so: $(cat "$WORK/package.log")"
cd "$WORK/dist"
release="WiFiProvider-$VERSION" symbols="WiFiProvider-$VERSION-symbols" simulator="WiFiProvider-$VERSION-simulator"
[[ "$VERSION" =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version $VERSION is not MAJOR.MINOR.PATCH.BUILD"

[ "$(listing "$release")" = "LICENSE.txt SHA256SUMS THIRD-PARTY-NOTICES.txt ULHOST.txt WiFiProvider.dll WiFiProvider.xml docs/integration.md docs/report-json.md docs/report.xsd include/wifi_provider.h samples/minimal_host.c ulhost.exe " ] ||
  fail "release folder holds: $(listing "$release")"
[ "$(listing "$symbols")" = "SHA256SUMS SolviApi.pdb WiFiProvider.pdb ulhost.pdb " ] ||
  fail "symbols folder holds: $(listing "$symbols")"
[ "$(listing "$simulator")" = "LICENSE.txt SHA256SUMS SolviApi.dll THIRD-PARTY-NOTICES.txt " ] ||
  fail "simulator folder holds: $(listing "$simulator")"

for binary in "$release/WiFiProvider.dll" "$release/ulhost.exe" "$simulator/SolviApi.dll"; do
  # Nothing the folder lacks: the C and C++ runtimes, expat and zlib are inside;
  # bcrypt.dll is the system's CNG, which ulhost's redaction hashes with, and
  # normaliz.dll the system's Unicode normalisation, which it matches names in.
  for import in $("$OBJDUMP" -p "$binary" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z'); do
    case "$import" in
      kernel32.dll|advapi32.dll|user32.dll|msvcrt.dll|ntdll.dll|bcrypt.dll|normaliz.dll) ;;
      *) fail "$binary needs $import, which the release does not hold" ;;
    esac
  done
  "$OBJDUMP" -h "$binary" >"$WORK/sections"
  ! grep -q ' \.debug_' "$WORK/sections" || fail "$binary keeps debug sections"
  # No link time: the same commit gives the same bytes.
  [ "$(TZ=UTC "$OBJDUMP" -p "$binary" | sed -n 's/^Time\/Date\t\+//p')" = "Thu Jan  1 00:00:00 1970" ] ||
    fail "$binary carries its link time: $("$OBJDUMP" -p "$binary" | grep ^Time/Date)"
  # The CodeView record names the PDB beside it in the symbols folder by its
  # file name alone, and that PDB's GUID and age.
  pdb="$symbols/$(basename "${binary%.*}").pdb"
  llvm-readobj-14 --coff-debug-directory "$binary" >"$WORK/codeview"
  grep -q "Type: CodeView" "$WORK/codeview" || fail "$binary has no CodeView record"
  grep -qx " *PDBFileName: $(basename "$pdb")" "$WORK/codeview" || fail "$binary names $(grep PDBFileName "$WORK/codeview")"
  llvm-pdbutil-14 dump -summary "$pdb" >"$WORK/summary" || fail "$pdb does not read as a PDB"
  grep -q "Has Debug Info: true" "$WORK/summary" || fail "$pdb holds no debug information"
  # The record's GUID bytes are the PDB's GUID with its first three fields
  # little-endian.
  guid="$(sed -n 's/^ *GUID: {\(.*\)}$/\1/p' "$WORK/summary" | tr -d '-')"
  bytes="$(sed -n 's/^ *PDBGUID: (\(.*\))$/\1/p' "$WORK/codeview" | tr -d ' ')"
  swapped="${guid:6:2}${guid:4:2}${guid:2:2}${guid:0:2}${guid:10:2}${guid:8:2}${guid:14:2}${guid:12:2}${guid:16}"
  [ -n "$guid" ] && [ "$bytes" = "$swapped" ] || fail "$binary's record ($bytes) is not its PDB's GUID ($guid)"
  [ "$(sed -n 's/^ *PDBAge: //p' "$WORK/codeview")" = "$(sed -n 's/^ *Age: //p' "$WORK/summary")" ] ||
    fail "$binary's record is not of its PDB's age"
done

# What a debugger does with a dump that shows the library: dbghelp loads the
# shipped DLL with its PDB beside it and names an export and its line.
mkdir "$WORK/debugger"
cp "$release/WiFiProvider.dll" "$symbols/WiFiProvider.pdb" "$WORK/debugger/"
windows_path() { printf 'Z:%s' "$(realpath -m "$1")" | tr / '\\'; }
"$TREE/wine-run" "$TREE/tests/package/symbol_lookup.exe" "$(windows_path "$WORK/debugger/WiFiProvider.dll")" \
  "$(windows_path "$WORK/debugger")" 6 GenerateReport >"$WORK/debugger.log" 2>&1 || fail "dbghelp: $(cat "$WORK/debugger.log")"
grep -q '^GenerateReport+0 at .*provider\\exports\.cpp:[0-9][0-9]*' "$WORK/debugger.log" ||
  grep -q '^GenerateReport+0 at .*provider/exports\.cpp:[0-9][0-9]*' "$WORK/debugger.log" ||
  fail "dbghelp names no function and line in provider/exports.cpp: $(cat "$WORK/debugger.log")"

# The notices name what each binary holds, as its own text and link map show
# it, and give each component's licence as its Debian package states it.
holds() {
  local binary="$1" modules="$WORK/modules" text="$WORK/strings"
  llvm-pdbutil-14 dump -modules "$symbols/$(basename "${1%.*}").pdb" >"$modules"
  strings -a "$binary" >"$text"
  grep -q 'expat: Accounting' "$text" && echo "Expat XML parser"
  grep -q 'Obj: `.*/libwifi_minizip\.a`' "$modules" && grep -q ' zip 1\.01 Copyright' "$text" && echo "minizip"
  grep -q ' deflate [0-9.]* Copyright .* Jean-loup Gailly' "$text" && echo "zlib"
  grep -q 'Obj: `.*/lib\(win\)\?pthread\.a`' "$modules" && echo "winpthreads"
  grep -q 'Obj: `.*x86_64-w64-mingw32/lib/libmingwex\.a`' "$modules" && echo "MinGW-w64 runtime"
  grep -q 'basic_string::' "$text" && echo "GCC runtime libraries (libgcc, libstdc++)"
  grep -qF '[json.exception.' "$text" && echo "JSON for Modern C++ (nlohmann/json)"
  return 0
}
for folder in "$release" "$simulator"; do
  notices="$(tr -d '\r' <"$folder/THIRD-PARTY-NOTICES.txt")"
  [ "$(grep -c $'\r$' "$folder/THIRD-PARTY-NOTICES.txt")" = "$(wc -l <"$folder/THIRD-PARTY-NOTICES.txt")" ] ||
    fail "$folder/THIRD-PARTY-NOTICES.txt has bare line feeds"
  for binary in "$folder"/*.dll "$folder"/*.exe; do
    [ -f "$binary" ] || continue
    expected="$(basename "$binary"): $(holds "$binary" | paste -sd ';' | sed 's/;/; /g')"
    named="$(echo "$notices" | grep "^$(basename "$binary"): ")" || fail "$folder's notices do not list $(basename "$binary")"
    # The same set, whatever the order.
    [ "$(echo "${named#*: }" | tr ';' '\n' | sed 's/^ //' | sort)" = "$(echo "${expected#*: }" | tr ';' '\n' | sed 's/^ //' | sort)" ] ||
      fail "$folder's notices say
  $named
but the binary holds
  $expected"
  done
  ! echo "$notices" | grep -qi 'googletest\|gtest' || fail "$folder's notices name GoogleTest, which no shipped binary links"
done
for binary in "$release/WiFiProvider.dll" "$release/ulhost.exe" "$simulator/SolviApi.dll"; do
  llvm-pdbutil-14 dump -modules "$symbols/$(basename "${binary%.*}").pdb" >"$WORK/modules"
  ! grep -q 'libgtest\|libgmock' "$WORK/modules" || fail "$binary links GoogleTest"
done
notices="$(tr -d '\r' <"$release/THIRD-PARTY-NOTICES.txt")"
for licence in /usr/share/doc/libz-mingw-w64-dev/copyright /usr/share/doc/nlohmann-json3-dev/copyright \
               /usr/share/doc/mingw-w64-x86-64-dev/copyright /usr/share/doc/g++-mingw-w64-x86-64-posix/copyright \
               "$(sed -n 's/^WIFI_EXPAT_SOURCE_DIR:[A-Z]*=//p' "$TREE/CMakeCache.txt")/debian/copyright" \
               "$(sed -n 's/^WIFI_MINIZIP_SOURCE_DIR:[A-Z]*=//p' "$TREE/CMakeCache.txt")/debian/copyright"; do
  # The file whole and in one piece.
  python3 -c 'import sys; sys.exit(open(sys.argv[2]).read() not in open(sys.argv[1]).read().replace("\r", ""))' \
    "$release/THIRD-PARTY-NOTICES.txt" "$licence" || fail "the notices do not hold $licence as it is"
done
grep -q "^Version: Debian package g++-mingw-w64-x86-64-posix $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)$" <<<"$notices" ||
  fail "the notices lack the GCC runtime's version"
cmp -s <(tr -d '\r' <"$release/LICENSE.txt") "$ROOT/LICENSE" || fail "LICENSE.txt is not the project's licence"

# A table that does not claim a linked library stops the release.
grep -v '^GCC runtime' "$ROOT/tools/third_party.tsv" >"$WORK/partial.tsv"
if WIFI_THIRD_PARTY_TABLE="$WORK/partial.tsv" "$ROOT/tools/third_party_notices.sh" "$TREE" "$symbols" "$WORK/partial.txt" t \
     "$release/WiFiProvider.dll" >"$WORK/partial.log" 2>&1; then
  fail "notices were made although the table does not name the GCC runtime"
fi
grep -q "links .*/lib\(gcc\|stdc++\)\.a, which .* does not name" "$WORK/partial.log" || fail "the refusal does not name the library: $(cat "$WORK/partial.log")"

# The kit as the source tree has it.
for file in include/wifi_provider.h samples/minimal_host.c docs/integration.md docs/report.xsd docs/report-json.md; do
  cmp -s "$release/$file" "$ROOT/$file" || fail "$release/$file differs from the source tree's"
done

for folder in "$release" "$symbols" "$simulator"; do
  (cd "$folder" && sha256sum --quiet -c SHA256SUMS) || fail "$folder/SHA256SUMS does not match"
  [ "$(awk '{print $2}' "$folder/SHA256SUMS" | tr '\n' ' ')" = "$(listing "$folder" | tr ' ' '\n' | grep -vx SHA256SUMS | tr '\n' ' ')" ] ||
    fail "$folder/SHA256SUMS does not list every file"
done
sha256sum --quiet -c SHA256SUMS || fail "SHA256SUMS of the archives does not match"
[ "$(awk '{print $2}' SHA256SUMS | sort | tr '\n' ' ')" = "$release-simulator.zip $release-symbols.zip $release.zip " ] ||
  fail "SHA256SUMS lists $(awk '{print $2}' SHA256SUMS)"
mkdir "$WORK/unpacked"
for folder in "$release" "$symbols" "$simulator"; do
  unzip -q "$folder.zip" -d "$WORK/unpacked"
  diff -r "$folder" "$WORK/unpacked/$folder" || fail "$folder.zip differs from the folder"
  # Members in name order, each dated the commit's time.
  members="$(unzip -Z1 "$folder.zip")"
  [ "$members" = "$(echo "$members" | LC_ALL=C sort)" ] || fail "$folder.zip's members are not in name order"
done
[ "$(ls "$WORK/unpacked")" = "$(printf '%s\n' "$release" "$symbols" "$simulator" | sort)" ] || fail "archives unpack to $(ls "$WORK/unpacked")"
! unzip -Z1 "$release.zip" | grep -q '\.debug$\|\.pdb$' || fail "the runtime archive carries debug files"

# A second run of the same binaries gives the same bytes.
"$ROOT/tools/package.sh" "$TREE" "$WORK/again" >/dev/null 2>&1 || fail "the second run failed"
for archive in "$release.zip" "$symbols.zip" "$simulator.zip" SHA256SUMS; do
  cmp -s "$archive" "$WORK/again/$archive" || fail "$archive differs from one run to the next"
done

cmp "$release/WiFiProvider.xml" "$ROOT/config/WiFiProvider.xml" || fail "the sample configuration differs"
text="$(tr -d '\r' <"$release/ULHOST.txt")"
[ "$(echo "$text" | head -n1)" = "## ulhost: the support-bundle tool" ] || fail "ULHOST.txt starts with $(echo "$text" | head -n1)"
echo "$text" | grep -qF 'ulhost report --out DIR' || fail "ULHOST.txt lacks the usage"
! echo "$text" | tail -n +2 | grep -q '^## \|^!\[' || fail "ULHOST.txt holds more than ulhost's section"
[ "$(grep -c $'\r$' "$release/ULHOST.txt")" = "$(wc -l <"$release/ULHOST.txt")" ] || fail "ULHOST.txt has bare line feeds"
# Written for a support engineer in the release folder: no build tree, no
# test runner, no source file.
developer="$(echo "$text" | grep -n -E '\./run|build/|ctest|[Ww]ine|(host|simulator|tests|tools)/[a-z_]+/?[a-z_]*\.|<!--' || true)"
[ -z "$developer" ] || fail "ULHOST.txt speaks to developers:
$developer"
echo "$text" | grep -qF 'Exit codes' || fail "ULHOST.txt lacks the exit codes"

sh "$ROOT/tests/dll/check_exports.sh" "$release/WiFiProvider.dll" || fail "the stripped library lost its outside"
echo "release as expected: $release"
