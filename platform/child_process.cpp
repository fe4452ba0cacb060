#include "platform/child_process.h"

#include <algorithm>

#include "base/search_path.h"
#include "platform/owners.h"

namespace wifi::platform {

std::vector<ChildVariable> ChildEnvironment(Environment& environment) {
  std::vector<ChildVariable> variables{{u"NoDefaultCurrentDirectoryInExePath", u"1"}};
  if (const auto path = environment.Variable(u"PATH")) {
    std::u16string absolute;
    for (const std::u16string& entry : SearchPathEntries(*path)) {
      if (!IsAbsoluteFolder(entry)) continue;
      if (!absolute.empty()) absolute.push_back(u';');
      absolute.append(entry);
    }
    variables.push_back({u"PATH", std::move(absolute)});
  }
  return variables;
}

ChildEnd RunChild(Port& port, std::u16string_view application, std::u16string_view commandLine, std::uint32_t deadline,
                  const std::function<void()>& stillWaiting) {
  auto started = port.processes.Start(application, commandLine, ChildEnvironment(port.environment));
  if (!started) return ChildEnd::kNotStarted;
  const RunningProgram child(port.processes, *started);
  const std::uint64_t start = port.clock.Milliseconds();
  std::uint64_t told = start;
  for (;;) {
    const std::uint64_t now = port.clock.Milliseconds();
    const std::uint64_t waited = now - start;
    if (waited >= deadline) {
      port.processes.End(child.get());
      return ChildEnd::kTimedOut;
    }
    std::uint64_t slice = deadline - waited;
    if (stillWaiting) {
      if (now - told >= kStillWaitingInterval) {
        // A caller that cannot hear any more (its notice threw) stops
        // waiting; the child must not outlive the wait.
        try {
          stillWaiting();
        } catch (...) {
          port.processes.End(child.get());
          throw;
        }
        told = now;
      }
      slice = std::min<std::uint64_t>(slice, kStillWaitingInterval - (now - told));
    }
    if (port.processes.WaitForEnd(child.get(), static_cast<std::uint32_t>(slice))) return ChildEnd::kEnded;
  }
}

}  // namespace wifi::platform
