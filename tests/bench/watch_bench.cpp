// A long watch, measured: 10,000 samples of the scripted scenario at the
// shortest interval, through the real provider and the simulated library.
// The clock jumps to each deadline instead of waiting for it, so the run
// takes the samples' own time, not 17 minutes; the work per sample is the
// same. Prints the time per sample and the memory after the first sample
// and at the end.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "host/commands/watch_command.h"

namespace {

using ulhost::Span;
using Steady = std::chrono::steady_clock;

constexpr long long kSamples = 10'000;

struct Memory {
  double workingSetMiB = 0;
  double committedMiB = 0;  // private bytes; Wine reports them as the page file's use
};

Memory MemoryNow() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return {counters.WorkingSetSize / 1048576.0, counters.PagefileUsage / 1048576.0};
}

// Watch time runs as the samples work and jumps over the waits.
class JumpingClock final : public ulhost::watch::WatchClock {
 public:
  Span Now() override { return watchTime_ + std::chrono::duration_cast<Span>(Steady::now() - woke_); }
  bool WaitUntil(Span deadline) override {
    const auto now = Steady::now();
    if (waits_ > 0) {
      const double seconds = std::chrono::duration<double>(now - woke_).count();
      working_ += seconds;
      // The sample just taken is number waits_, counted from 1.
      if (waits_ <= kSamples / 10) firstTenth_ += seconds;
      if (waits_ > kSamples * 9 / 10) lastTenth_ += seconds;
    }
    if (waits_ == 1) first_ = MemoryNow();
    last_ = MemoryNow();
    ++waits_;
    watchTime_ = std::max(Now(), deadline);
    woke_ = Steady::now();
    return true;
  }

  long long waits_ = 0;
  double working_ = 0, firstTenth_ = 0, lastTenth_ = 0;
  Memory first_, last_;

 private:
  Span watchTime_{0};
  Steady::time_point woke_ = Steady::now();
};

std::wstring Beside(const wchar_t* relative) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + relative;
}

}  // namespace

int main() {
  std::printf("built: %s\n", WIFI_BENCH_BUILD);
  const std::wstring demo = Beside(L"..\\..\\demo\\");
  // The provider finds the simulated library where ulhost finds it.
  SetDllDirectoryW(demo.c_str());
  ulhost::Options options;
  options.command = ulhost::Command::Watch;
  options.session.provider = demo + L"WiFiProvider.dll";
  options.session.config = demo + L"WiFiProvider.xml";
  options.out = std::filesystem::path(L"watch-bench");
  options.watch.every = ulhost::watch::kShortestInterval;
  options.watch.length = ulhost::watch::kShortestInterval * kSamples;

  JumpingClock clock;
  const auto start = Steady::now();
  try {
    ulhost::watch::Watch(options, clock);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "watch failed: %s\n", failure.what());
    return 1;
  }
  const double total = std::chrono::duration<double>(Steady::now() - start).count();
  // Every sample but the last is timed up to the wait after it.
  const long long samples = clock.waits_ - 1;
  std::printf("samples: %lld at %lld ms, in %.2f s\n", clock.waits_,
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
