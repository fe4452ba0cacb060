// A long watch, measured: 10,000 samples of the scripted scenario at the
// shortest interval, through the real provider and the simulated library.
// The clock jumps to each deadline instead of waiting for it, so the run
// takes the samples' own time, not 17 minutes; the work per sample is the
// same. Prints the time per sample and the memory after the first sample
// and at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "host/commands/watch_command.h"
#include "tests/bench/jumping_clock.h"

namespace {

using bench::Steady;
using ulhost::Span;

constexpr long long kSamples = 10'000;

// The time per sample, for the whole run and its first and last tenth, and
// the memory after the first sample and at the end.
class MeasuringClock final : public bench::JumpingClock {
 public:
  double working_ = 0, firstTenth_ = 0, lastTenth_ = 0;
  bench::Memory first_, last_;

 private:
  bool Waiting(long long taken, double worked) override {
    working_ += worked;
    if (taken > 0 && taken <= kSamples / 10) firstTenth_ += worked;
    if (taken > kSamples * 9 / 10) lastTenth_ += worked;
    if (taken == 1) first_ = bench::MemoryNow();
    last_ = bench::MemoryNow();
    return true;
  }
};

}  // namespace

int main() {
  std::printf("built: %s\n", WIFI_BENCH_BUILD);
  const std::wstring demo = bench::Beside(L"..\\..\\demo\\");
  // The provider finds the simulated library where ulhost finds it.
  SetDllDirectoryW(demo.c_str());
  ulhost::Options options;
  options.command = ulhost::Command::Watch;
  options.session.provider = demo + L"WiFiProvider.dll";
  options.session.config = demo + L"WiFiProvider.xml";
  options.out = std::filesystem::path(L"watch-bench");
  options.watch.every = ulhost::watch::kShortestInterval;
  options.watch.length = ulhost::watch::kShortestInterval * kSamples;

  MeasuringClock clock;
  const auto start = Steady::now();
  try {
    ulhost::watch::Watch(options, clock);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "watch failed: %s\n", failure.what());
    return 1;
  }
  const double total = std::chrono::duration<double>(Steady::now() - start).count();
  // Every sample but the last is timed up to the wait after it.
  const long long samples = clock.waits() - 1;
  std::printf("samples: %lld at %lld ms, in %.2f s\n", clock.waits(),
              static_cast<long long>(ulhost::watch::kShortestInterval.count()), total);
  std::printf("time per sample: %.3f ms (first tenth %.3f ms, last tenth %.3f ms)\n",
              clock.working_ * 1000 / static_cast<double>(samples),
              clock.firstTenth_ * 1000 / static_cast<double>(kSamples / 10),
              clock.lastTenth_ * 1000 / static_cast<double>(samples - kSamples * 9 / 10));
  std::printf("memory after the first sample: working set %.1f MiB, committed %.1f MiB\n", clock.first_.workingSetMiB,
              clock.first_.committedMiB);
  std::printf("memory at the end:             working set %.1f MiB, committed %.1f MiB\n", clock.last_.workingSetMiB,
              clock.last_.committedMiB);
  return 0;
}
