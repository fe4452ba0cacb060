// Ctrl+C, Ctrl+Break and the closing of the console, turned into a request
// to stop at the next safe point, for a command that can stop cleanly: it
// takes them over for its lifetime.
#pragma once

#include <windows.h>

#include "host/common/host_error.h"
#include "platform/win32/win32_handles.h"

namespace ulhost {

// The failure a command ends with when the user stopped it.
HostError Interrupted();

class Interruption {
 public:
  Interruption();
  Interruption(const Interruption&) = delete;
  Interruption& operator=(const Interruption&) = delete;
  // A console that is closing waits for this, up to the few seconds the
  // system grants, so that what the command wrote on its way out is whole.
  ~Interruption();

  bool requested() const;
  // Set once the user asked to stop: for waits that must end then.
  HANDLE event() const { return stop_.get(); }
  // Throws Interrupted() once the user asked to stop.
  void Check() const;

 private:
  wifi::platform::win32::UniqueKernelHandle stop_;
  wifi::platform::win32::UniqueKernelHandle finished_;
};

}  // namespace ulhost
