#!/usr/bin/env bash
# The benchmarks under the given build root: the value order and the
# redaction natively, from the optimised tree build/bench; the registry
# export, the reports, a long watch, the load and unload cycles and the
# redaction under Wine, from the windows tree.
set -euo pipefail
BUILD="$1"
echo "== value order, 10,000 names reversed and shuffled (native, the bench tree; min, median and max of 5 rounds)"
"$BUILD/bench/tests/bench/value_order_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

echo "== the redaction natively (the bench tree): a 100 MB log with 6 and 256 network names, a 20 x 256 report"
"$BUILD/bench/tests/bench/redaction_bench"

echo "== registry export under Wine"
# The program and its registry server share one core, in a prefix of their
# own whose server this run starts: every registry call is then a plain
# switch between the two instead of a wake-up across cores, and the figures
# stay comparable on a busy machine.
export WINEPREFIX="$BUILD/windows/bench-prefix"
work="$BUILD/windows/bench-work"
mkdir -p "$work"
cpu=$(( $(nproc) - 1 ))
(cd "$work" && taskset -c "$cpu" "$BUILD/windows/wine-run" "$BUILD/windows/tests/bench/registry_export_bench.exe")

echo "== reports under Wine: the ordinary one, then 1, 5 and 20 adapters each seeing 10, 100 and 256 networks"
# The token lets the program find its own process's page faults, which Wine
# does not count, in /proc.
scenarios="$work/report-scenarios"
python3 "$(dirname "${BASH_SOURCE[0]}")/report_scenarios.py" "$(dirname "${BASH_SOURCE[0]}")/.." "$scenarios" >/dev/null
(cd "$work" && WIFI_BENCH_TOKEN="report-bench-$$" taskset -c "$cpu" "$BUILD/windows/wine-run" \
  "$BUILD/windows/tests/bench/report_bench.exe" \
  $(for a in 1 5 20; do for n in 10 100 256; do printf 'Z:%s ' "$scenarios/report-${a}x$n.json" | tr / '\\'; done; done))

echo "== ulhost watch under Wine, 10,000 samples at the shortest interval"
# The scripted scenario, so that the samples carry events; the status lines
# go to a log beside the watch's files.
(cd "$work" && SOLVIAPI_SCENARIO="$(printf 'Z:%s' "$(realpath "$(dirname "${BASH_SOURCE[0]}")/../simulator/watch_scenario.json")" | tr / '\\')" \
  "$BUILD/windows/wine-run" "$BUILD/windows/tests/bench/watch_bench.exe" 2>"$work/watch-bench.log")

echo "== ulhost record under Wine: 100,000 samples at the shortest interval, then 72 h of history read back"
(cd "$work" && SOLVIAPI_SCENARIO="$(printf 'Z:%s' "$(realpath "$(dirname "${BASH_SOURCE[0]}")/../simulator/watch_scenario.json")" | tr / '\\')" \
  "$BUILD/windows/wine-run" "$BUILD/windows/tests/bench/record_bench.exe" 2>"$work/record-bench.log")

echo "== load, use and unload under Wine: what the cycles leave in the host, and the time per cycle"
# The unload test's own figures. Each case runs in a process of its own, as
# under ctest: a provider freed without Uninitialize keeps the adapter
# library loaded for the rest of its process.
unload_run() {
  WINEPREFIX="$BUILD/windows/unload-prefix" "$BUILD/windows/wine-run" "$BUILD/windows/tests/unload/unload_e2e.exe" "$@" |
    tr -d '\r'
}
for case in $(unload_run --gtest_list_tests | sed -n 's/^  //p'); do
  unload_run --gtest_filter="UnloadE2E.$case" | sed -n 's/^unload: //p'
done

echo "== report --redact under Wine: a 500 MB log with 6 and 256 network names, against --zip and a copy; 20 adapters x 256 networks redacted against plain"
"$(dirname "${BASH_SOURCE[0]}")/redaction_bench.sh" "$BUILD"
