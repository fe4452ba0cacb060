// How long a watch runs and how often it samples.
#pragma once

#include <chrono>

#include "host/common/duration_text.h"

namespace ulhost::watch {

// The shortest interval of a watch: a report takes a few milliseconds, the
// reading and writing of it some more.
inline constexpr Span kShortestInterval{100};

struct WatchOptions {
  Span length{5 * 60 * 1000};
  Span every{1000};
  // How often the scan list is asked for; the link's figures come at every
  // tick (scan_cadence.h says why).
  Span scanEvery{30 * 1000};
};

}  // namespace ulhost::watch
