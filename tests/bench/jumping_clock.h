// What the long-running benchmarks share: a clock whose time runs as the
// samples work and jumps over the waits, so that a run takes the samples'
// own time, and the process's memory and folder.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "host/watch/tick_schedule.h"

namespace bench {

using Steady = std::chrono::steady_clock;

struct Memory {
  double workingSetMiB = 0;
  double committedMiB = 0;  // private bytes; Wine reports them as the page file's use
};

inline Memory MemoryNow() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return {counters.WorkingSetSize / 1048576.0, counters.PagefileUsage / 1048576.0};
}

// A path beside the benchmark's own program.
inline std::wstring Beside(const wchar_t* relative) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + relative;
}

class JumpingClock : public ulhost::watch::WatchClock {
 public:
  ulhost::Span Now() override { return watchTime_ + std::chrono::duration_cast<ulhost::Span>(Steady::now() - woke_); }
  bool WaitUntil(ulhost::Span deadline) override {
    const double worked = waits_ > 0 ? std::chrono::duration<double>(Steady::now() - woke_).count() : 0;
    if (!Waiting(waits_, worked)) return false;
    ++waits_;
    watchTime_ = std::max(Now(), deadline);
    woke_ = Steady::now();
    return true;
  }
  long long waits() const { return waits_; }

 protected:
  // Before each wait, `taken` samples in, the last of them `worked` seconds
  // long; what it does is not counted as the next sample's. False stops
  // the run.
  virtual bool Waiting(long long taken, double worked) = 0;

 private:
  long long waits_ = 0;
  ulhost::Span watchTime_{0};
  Steady::time_point woke_ = Steady::now();
};

}  // namespace bench
