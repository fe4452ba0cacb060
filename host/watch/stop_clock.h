// The watch's real clock: the steady clock, and waits that Ctrl+C,
// Ctrl+Break or the console's closing cut short, so that the watch can
// still write everything.
#pragma once

#include <chrono>

#include "host/common/interruption.h"
#include "host/watch/tick_schedule.h"

namespace ulhost::watch {

class StopClock final : public WatchClock {
 public:
  // Takes over Ctrl+C and the console's closing for its lifetime.
  StopClock();

  Span Now() override;
  bool WaitUntil(Span deadline) override;

 private:
  std::chrono::steady_clock::time_point start_;
  Interruption interruption_;
};

}  // namespace ulhost::watch
