// The programs the provider runs (the registry editor, the host's logging
// commands): each with a deadline, after which it is ended with everything
// it started, and with an environment in which no command is looked for in
// the current directory or in a PATH entry relative to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/port.h"

namespace wifi::platform {

// The one table of deadlines, in milliseconds.
struct ChildDeadlines {
  std::uint32_t registryEditor;
  std::uint32_t loggingCommand;
};
inline constexpr ChildDeadlines kChildDeadlines{120'000, 300'000};

// How often a caller that waits on behalf of the host hears that the wait
// goes on.
inline constexpr std::uint32_t kStillWaitingInterval = 2'000;

enum class ChildEnd { kEnded, kTimedOut, kNotStarted };

// `application` is a full path, never searched for; the child starts in
// the caller's current directory, so relative file paths in its command
// line mean what they mean to the host.
ChildEnd RunChild(Port& port, std::u16string_view application, std::u16string_view commandLine, std::uint32_t deadline,
                  const std::function<void()>& stillWaiting = {});

// What a child's environment has in place of the caller's: the current
// directory is no place to look for commands, and PATH keeps its absolute
// entries only (none at all when the caller has no PATH).
std::vector<ChildVariable> ChildEnvironment(Environment& environment);

}  // namespace wifi::platform
