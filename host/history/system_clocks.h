// The system's clocks as the recorder reads them at each tick, and what the
// system says of its time zone and its last resume.
#pragma once

#include <optional>

#include "host/history/recording_gaps.h"

namespace ulhost::history {

ClockReading ReadSystemClocks();
// When the machine last woke from sleep, as the system dates it; nothing
// when the system does not say.
std::optional<WallMs> LastResume();
// Local time less UTC, in minutes, as of now.
int UtcOffsetMinutes();

}  // namespace ulhost::history
