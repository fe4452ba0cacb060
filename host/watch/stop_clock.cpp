#include "host/watch/stop_clock.h"

#include <atomic>

#include "host/common/host_error.h"

namespace ulhost::watch {
namespace {

std::atomic<HANDLE> stopEvent{nullptr};

BOOL WINAPI OnControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  if (HANDLE event = stopEvent.load()) SetEvent(event);
  return TRUE;
}

}  // namespace

StopClock::StopClock() : start_(std::chrono::steady_clock::now()), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (!stop_) throw Failure("cannot create an event for Ctrl+C");
  stopEvent.store(stop_.get());
  SetConsoleCtrlHandler(OnControl, TRUE);
}

StopClock::~StopClock() {
  SetConsoleCtrlHandler(OnControl, FALSE);
  stopEvent.store(nullptr);
}

Span StopClock::Now() { return std::chrono::duration_cast<Span>(std::chrono::steady_clock::now() - start_); }

bool StopClock::WaitUntil(Span deadline) {
  for (;;) {
    const Span left = deadline - Now();
    // A timed wait may wake a little early; it is taken again for the rest.
    const DWORD wait = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
    if (WaitForSingleObject(stop_.get(), wait) == WAIT_OBJECT_0) return false;
    if (Now() >= deadline) return true;
  }
}

}  // namespace ulhost::watch
