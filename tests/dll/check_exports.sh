#!/bin/sh
# The DLL's outside: its export directory name, the nine exports at their
# ordinals, and imports of system DLLs only.
set -eu
dll="$1"
dump="$(x86_64-w64-mingw32-objdump -p "$dll")"
fail() { echo "FAIL: $*"; exit 1; }

echo "$dump" | grep -q "^Name 		*[0-9a-f]* WiFiProvider.dll$" || fail "export directory name"

exports="$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -E '^\s+\[' |
  sed -E 's/^\s+\[\s*([0-9]+)\] (.*)$/\2 \1/' | sort)"
# The table lists each name with its ordinal less the base of 1.
expected="EnumCapabilities 7
GenerateReport 5
GetProviderInfo 9
Initialize 0
RegisterCallbacks 2
SetCapabilities 8
StartLogging 3
StopLogging 4
Uninitialize 6"
[ "$exports" = "$expected" ] || fail "exports by ordinal:
$exports"
echo "$dump" | grep -q "Ordinal Base 			1" || fail "ordinal base"

imports="$(echo "$dump" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"
for import in $imports; do
  case "$import" in
    kernel32.dll|advapi32.dll|user32.dll|msvcrt.dll|ntdll.dll) ;;
    *) fail "imports $import" ;;
  esac
done
echo "exports and imports as expected: $(echo "$imports" | tr '\n' ' ')"
