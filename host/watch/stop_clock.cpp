#include "host/watch/stop_clock.h"

namespace ulhost::watch {

StopClock::StopClock() : start_(std::chrono::steady_clock::now()) {}

Span StopClock::Now() { return std::chrono::duration_cast<Span>(std::chrono::steady_clock::now() - start_); }

bool StopClock::WaitUntil(Span deadline) {
  for (;;) {
    const Span left = deadline - Now();
    // A timed wait may wake a little early; it is taken again for the rest.
    const DWORD wait = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
    if (WaitForSingleObject(interruption_.event(), wait) == WAIT_OBJECT_0) return false;
    if (Now() >= deadline) return true;
  }
}

}  // namespace ulhost::watch
