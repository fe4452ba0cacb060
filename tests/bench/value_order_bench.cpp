// The order of a key's values on 10,000 names that arrive in reverse order,
// with and without a "(Default)" record among them, and on 10,000 names in
// random order, a hundred of each that differ only in case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "registry_xml/value_order.h"

namespace {

// The names are ASCII, which the order takes without asking the code page.
class NoCodePages final : public wifi::platform::CodePages {
 public:
  std::optional<std::u16string> AnsiToWide(std::string_view) override { return std::nullopt; }
  std::optional<std::string> WideToAnsi(std::u16string_view) override { return std::nullopt; }
};

std::u16string Wide(const char* name) { return std::u16string(name, name + std::strlen(name)); }

std::vector<wifi::RegistryValueRecord> Reversed(int count, bool withDefault) {
  std::vector<wifi::RegistryValueRecord> records;
  for (int at = count; at-- > 0;) {
    char name[16];
    std::snprintf(name, sizeof name, "Value%05d", at);
    records.push_back({Wide(name), u"text", 1});
    if (withDefault && at == count / 2) records.push_back({u"(Default)", u"text", 1});
  }
  return records;
}

// A fixed seed keeps the shape the same from run to run.
std::vector<wifi::RegistryValueRecord> ShuffledEqualNames(int count) {
  std::mt19937 random(20261223);
  std::vector<wifi::RegistryValueRecord> records;
  for (int at = 0; at < count; ++at) {
    char name[16];
    std::snprintf(name, sizeof name, "value%03d", at % (count / 100));
    for (char* c = name; *c != 0; ++c) {
      if (random() % 2 != 0) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    records.push_back({Wide(name), u"text", 1});
  }
  std::shuffle(records.begin(), records.end(), random);
  return records;
}

void Order(benchmark::State& state, const std::vector<wifi::RegistryValueRecord>& input) {
  NoCodePages codePages;
  for (auto _ : state) {
    state.PauseTiming();
    auto records = input;
    state.ResumeTiming();
    wifi::OrderValueRecords(records, codePages);
    benchmark::DoNotOptimize(records.data());
  }
}

void OrderReversedNames(benchmark::State& state) {
  Order(state, Reversed(static_cast<int>(state.range(0)), state.range(1) != 0));
}

void OrderShuffledEqualNames(benchmark::State& state) {
  Order(state, ShuffledEqualNames(static_cast<int>(state.range(0))));
}

double Least(const std::vector<double>& rounds) { return *std::min_element(rounds.begin(), rounds.end()); }
double Most(const std::vector<double>& rounds) { return *std::max_element(rounds.begin(), rounds.end()); }

}  // namespace

// With repetitions, the rounds' spread: the least, the median and the most.
BENCHMARK(OrderReversedNames)
    ->ArgNames({"names", "default"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most);
BENCHMARK(OrderShuffledEqualNames)
    ->ArgNames({"names"})
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most);

// The context names how this program was built. Debian's Google Benchmark
// library is built without NDEBUG, so it warns of a DEBUG build: of the
// library's own loop, not of the code timed.
int main(int argc, char** argv) {
  benchmark::AddCustomContext("built", WIFI_BENCH_BUILD);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
