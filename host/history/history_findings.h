// The history's findings: what the recorded days say about the link, with
// the findings of the report and in the same form. Drawn from every sample
// of the window, never from a thinned-out copy.
#pragma once

#include <vector>

#include "host/findings/findings.h"
#include "host/history/history_recording.h"

namespace ulhost::history {

// Disconnects this many times or more, or this long off in all, are serious.
inline constexpr std::size_t kSeriousDisconnects = 3;
inline constexpr WallMs kSeriousOffMs = 10 * 60'000;
// A share of the time on the network this weak is worth telling.
inline constexpr double kWeakShare = 0.10;
// Roams in one hour of the clock.
inline constexpr std::size_t kManyRoamsPerHour = 6;
// A time of day recurs when it holds at least half of this many drops or more.
inline constexpr std::size_t kRecurringFrom = 3;

std::vector<Finding> FindHistoryFindings(const History& history);

}  // namespace ulhost::history
