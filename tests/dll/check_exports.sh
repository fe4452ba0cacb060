#!/bin/sh
# The DLL's outside: its export directory name, the nine exports at their
# ordinals, imports of system DLLs only, each a call of the Windows version
# the header states, and the header's protections.
set -eu
dll="$1"
calls="$(dirname "$0")/windows_6_0_calls.txt"
dump="$(x86_64-w64-mingw32-objdump -p "$dll")"
fail() { echo "FAIL: $*"; exit 1; }

echo "$dump" | grep -q "^Name 		*[0-9a-f]* WiFiProvider.dll$" || fail "export directory name"

# The table lists each name with its ordinal less the ordinal base.
base="$(echo "$dump" | sed -n 's/^Ordinal Base\t*//p')"
exports="$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -E '^\s+\[' |
  sed -E 's/^\s+\[\s*([0-9]+)\] (.*)$/\2 \1/' | awk -v base="$base" '{ print $1, $2 + base }' | sort)"
expected="EnumCapabilities 8
GenerateReport 6
GetProviderInfo 10
Initialize 1
RegisterCallbacks 3
SetCapabilities 9
StartLogging 4
StopLogging 5
Uninitialize 7"
[ "$exports" = "$expected" ] || fail "exports by ordinal (base $base):
$exports"

imports="$(echo "$dump" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"
for import in $imports; do
  case "$import" in
    kernel32.dll|advapi32.dll|user32.dll|msvcrt.dll|ntdll.dll) ;;
    *) fail "imports $import" ;;
  esac
done

# What the host's loader reads: the oldest Windows the library runs on, and
# ASLR (with a relocation table to move by and the full 64-bit range) and DEP.
for field in MajorOSystemVersion MajorSubsystemVersion; do
  echo "$dump" | grep -qx "$field	6" || fail "$field is not 6"
done
for field in MinorOSystemVersion MinorSubsystemVersion; do
  echo "$dump" | grep -qx "$field	0" || fail "$field is not 0"
done
flags="$(echo "$dump" | sed -n '/^DllCharacteristics/,/^[A-Z]/p')"
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
  echo "$flags" | grep -qw "$flag" || fail "DllCharacteristics lack $flag"
done
echo "$dump" | grep -q "^Entry 5 [0-9a-f]* 0*[1-9a-f][0-9a-f]* Base Relocation Directory" ||
  fail "no base relocations, so ASLR cannot move the library"

unchecked="$(echo "$dump" | awk -v calls="$calls" '
  BEGIN { while ((getline line < calls) > 0) if (line !~ /^#/) { split(line, f, " "); known[f[1] " " f[2]] = 1 } }
  /^\tDLL Name: / { dll = tolower($3); next }
  /^\t[0-9a-f]+\t +[0-9]+  / { if (!((dll " " $NF) in known)) print dll, $NF }' | sort -u)"
[ -z "$unchecked" ] || fail "imports not checked against Windows 6.0 (see $calls):
$unchecked"
echo "exports, imports and header as expected: $(echo "$imports" | tr '\n' ' ')"
