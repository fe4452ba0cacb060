// When the watch samples. Tick k is due at k intervals after the start, an
// absolute deadline, so the time a report takes never shifts the ticks after
// it. A sample that runs past the next deadline is an overrun: it is
// recorded, and the ticks it missed are skipped rather than taken back to
// back to catch up.
#pragma once

#include <cstdint>
#include <functional>

#include "host/common/duration_text.h"

namespace ulhost::watch {

// The time since the watch began, and the waiting between ticks.
class WatchClock {
 public:
  virtual ~WatchClock() = default;
  virtual Span Now() = 0;
  // Returns at `deadline`, or early and false once the user asked to stop.
  virtual bool WaitUntil(Span deadline) = 0;
};

struct Overrun {
  std::uint64_t tick = 0;     // the tick whose sample ran long
  Span lateBy{0};             // past the deadline of the tick after it
  std::uint64_t skipped = 0;  // ticks not taken for it
};

struct TickOutcome {
  std::uint64_t samples = 0;
  std::uint64_t overruns = 0;
  std::uint64_t skipped = 0;
  bool stopped = false;  // the user ended the watch early
};

class TickSchedule {
 public:
  TickSchedule(Span interval, Span length) : interval_(interval), length_(length) {}

  Span interval() const { return interval_; }
  Span length() const { return length_; }
  Span Deadline(std::uint64_t tick) const { return interval_ * static_cast<Span::rep>(tick); }
  // The ticks whose deadline falls inside the watch.
  std::uint64_t Ticks() const;

  // Takes a sample at every tick until the watch ends or the clock says
  // stop; tick 0 is due at `origin` on the clock.
  TickOutcome Run(WatchClock& clock, Span origin, const std::function<void(std::uint64_t tick)>& sample,
                  const std::function<void(const Overrun&)>& overran) const;

 private:
  Span interval_;
  Span length_;
};

}  // namespace ulhost::watch
