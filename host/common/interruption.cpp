#include "host/common/interruption.h"

#include <atomic>

namespace ulhost {
namespace {

// The system gives a closing console's handler about five seconds before it
// ends the process.
constexpr DWORD kCloseGrace = 4500;

std::atomic<HANDLE> stopEvent{nullptr};
std::atomic<HANDLE> finishedEvent{nullptr};

// Runs on a thread of its own; the command's thread sees the event.
BOOL WINAPI OnControl(DWORD type) {
  const HANDLE stop = stopEvent.load();
  if (stop == nullptr) return FALSE;
  SetEvent(stop);
  // Returning from a close ends the process at once: wait for the command.
  if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) {
    if (const HANDLE finished = finishedEvent.load()) WaitForSingleObject(finished, kCloseGrace);
  }
  return TRUE;
}

}  // namespace

HostError Interrupted() { return {kExitInterrupted, "interrupted (Ctrl+C, Ctrl+Break or the console closed)"}; }

Interruption::Interruption()
    : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), finished_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (!stop_ || !finished_) throw Failure("cannot create the events for Ctrl+C");
  finishedEvent.store(finished_.get());
  stopEvent.store(stop_.get());
  SetConsoleCtrlHandler(OnControl, TRUE);
}

Interruption::~Interruption() {
  stopEvent.store(nullptr);
  SetEvent(finished_.get());
  SetConsoleCtrlHandler(OnControl, FALSE);
  finishedEvent.store(nullptr);
}

bool Interruption::requested() const { return WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0; }

void Interruption::Check() const {
  if (requested()) throw Interrupted();
}

}  // namespace ulhost
