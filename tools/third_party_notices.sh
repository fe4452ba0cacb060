#!/usr/bin/env bash
# THIRD-PARTY-NOTICES.txt for shipped binaries: which components each one
# holds, found in the modules its PDB lists (every object file linked, with
# the archive it came from) and in its text, by the table
# tools/third_party.tsv; then each component's version and licence, the
# Debian package's own copyright file in full. Windows line ends. Fails on an
# archive that the table does not claim, so that nothing linked goes out
# unnamed.
#   tools/third_party_notices.sh <windows build tree> <PDB folder> <output> <title> BINARY...
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TREE="${1:?usage: tools/third_party_notices.sh <windows build tree> <PDB folder> <output> <title> BINARY...}"
PDBS="${2:?}" OUTPUT="${3:?}" TITLE="${4:?}"
shift 4
TABLE="${WIFI_THIRD_PARTY_TABLE:-$ROOT/tools/third_party.tsv}"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$TREE/CMakeCache.txt"; }

components=() packages=() evidence=()
while IFS=$'\t' read -r component package proof; do
  [[ -z "$component" || "$component" == \#* ]] && continue
  components+=("$component") packages+=("$package") evidence+=("$proof")
done <"$TABLE"

# The archives a PDB's modules came from.
linked_archives() {
  llvm-pdbutil-14 dump -modules "$1" >"$OUTPUT.modules"
  sed -n 's/^ *Obj: `\(.*\.a\)`:.*$/\1/p' "$OUTPUT.modules" | sort -u
  rm "$OUTPUT.modules"
}

# holds BINARY: the components of BINARY, one a line, in table order.
holds() {
  local binary="$1" pdb="$PDBS/$(basename "${1%.*}").pdb" archive i claimed
  [ -f "$pdb" ] || { echo "notices: no PDB $pdb" >&2; return 1; }
  local -A found=()
  while read -r archive; do
    claimed=""
    for i in "${!components[@]}"; do
      [[ "${evidence[$i]}" == map:* ]] || continue
      if [[ "$archive" =~ ${evidence[$i]#map:} ]]; then claimed="$i"; break; fi
    done
    [ -n "$claimed" ] || { echo "notices: $(basename "$binary") links $archive, which $TABLE does not name" >&2; return 1; }
    found[$claimed]=1
  done < <(linked_archives "$pdb")
  for i in "${!components[@]}"; do
    [[ "${evidence[$i]}" == strings:* ]] && grep -qaF -- "${evidence[$i]#strings:}" "$binary" && found[$i]=1
  done
  for i in "${!components[@]}"; do
    [ -n "${found[$i]:-}" ] && [ "${components[$i]}" != - ] && echo "$i"
  done
  return 0
}

# The version and the licence files of a package.
version_of() {
  case "$1" in
    source:*) dpkg-parsechangelog -l "$(source_dir "${1#source:}")/debian/changelog" -S Version ;;
    *) dpkg-query -W -f='${Version}' "$1" ;;
  esac
}
source_dir() {
  case "$1" in
    expat) cached WIFI_EXPAT_SOURCE_DIR ;;
    minizip) cached WIFI_MINIZIP_SOURCE_DIR ;;
    *) echo "notices: no source package $1" >&2; return 1 ;;
  esac
}
# licence_files PACKAGE: "where<TAB>file" lines.
licence_files() {
  case "$1" in
    source:*)
      local dir
      dir="$(source_dir "${1#source:}")"
      printf 'debian/copyright\t%s\n' "$dir/debian/copyright"
      [ ! -f "$dir/COPYING" ] || printf 'COPYING\t%s\n' "$dir/COPYING" ;;
    *) printf '/usr/share/doc/%s/copyright\t%s\n' "$1" "/usr/share/doc/$1/copyright" ;;
  esac
}
described() {
  case "$1" in
    source:*) echo "Debian source package ${1#source:} $(version_of "$1")" ;;
    *) echo "Debian package $1 $(version_of "$1")" ;;
  esac
}

declare -A used_by=() held_somewhere=()
lines=()
for binary in "$@"; do
  held="$(holds "$binary")"
  names=()
  for i in $held; do
    names+=("${components[$i]}")
    held_somewhere[$i]=1
    case ", ${used_by[${packages[$i]}]:-}, " in
      *", $(basename "$binary"), "*) ;;
      *) used_by[${packages[$i]}]+="${used_by[${packages[$i]}]:+, }$(basename "$binary")" ;;
    esac
  done
  lines+=("$(basename "$binary"): $(IFS=';'; echo "${names[*]}" | sed 's/;/; /g')")
done

rule="================================================================================"
{
  echo "$TITLE: third-party notices"
  echo
  echo "The binaries of this folder hold code of the components below. Each is"
  echo "under its own licence, given in full further down from the copyright"
  echo "file of the Debian package it was built from."
  echo
  printf '%s\n' "${lines[@]}"
  declare -A done_packages=()
  for i in "${!components[@]}"; do
    package="${packages[$i]}"
    [ -n "${used_by[$package]:-}" ] && [ -z "${done_packages[$package]:-}" ] || continue
    done_packages[$package]=1
    sharing=()
    for j in "${!components[@]}"; do
      [ "${packages[$j]}" = "$package" ] && [ -n "${held_somewhere[$j]:-}" ] && sharing+=("${components[$j]}")
    done
    echo
    echo "$rule"
    echo "$(IFS=';'; echo "${sharing[*]}" | sed 's/;/, /g')"
    echo "Version: $(described "$package")"
    echo "In: ${used_by[$package]}"
    while IFS=$'\t' read -r where file; do
      [ -f "$file" ] || { echo "notices: $file is missing" >&2; exit 1; }
      echo "--- $where"
      cat "$file"
    done < <(licence_files "$package")
  done
} | sed 's/\r*$/\r/' >"$OUTPUT.part"
mv "$OUTPUT.part" "$OUTPUT"
