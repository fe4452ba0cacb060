#!/usr/bin/env bash
# ./run build over trees that are already built changes nothing: no tree is
# configured again and nothing is compiled or linked.
#   second_build_test.sh <source tree> <build root>
set -euo pipefail
ROOT="$1" BUILD="$2"
TREES=(native windows)

stamps() {
  local tree
  for tree in "${TREES[@]}"; do stat -c "$tree %i %Y" "$BUILD/$tree/build.ninja" "$BUILD/$tree/CMakeCache.txt"; done
}

# The first build, for a tree with work left (a source changed since the
# last build).
for tree in "${TREES[@]}"; do
  [ -f "$BUILD/$tree/build.ninja" ] || { echo "no tree $BUILD/$tree: run ./run build first"; exit 1; }
  cmake --build "$BUILD/$tree" -j 1 >/dev/null
done

before="$(stamps)"
output="$(WIFI_BUILD_DIR="$BUILD" WIFI_JOBS=1 "$ROOT/run" build 2>&1)" || { echo "$output"; exit 1; }
after="$(stamps)"
status=0
if [ "$before" != "$after" ]; then
  echo "a tree was configured again:"
  diff <(echo "$before") <(echo "$after") || true
  status=1
fi
if grep -E "Building|Linking|Re-running CMake" <<<"$output"; then
  echo "the second build did work (above)"
  status=1
fi
exit "$status"
