// Reads a recording folder's segments for a window of time. A line that is
// not whole JSON (the last one of a recorder that was killed while writing
// it) is skipped and counted; lines are put in the order of their times,
// so that a clock set back does not fold the timeline; two samples further
// apart than the recorder's ticks with no gap marked between them (a
// segment gone missing) are a gap too.
#pragma once

#include <filesystem>
#include <optional>

#include "host/history/history_recording.h"

namespace ulhost::history {

History ReadHistory(const std::filesystem::path& folder, WallMs from, WallMs to);

// The time of the last sample a recorder wrote into the folder, for the
// next one's gap; nothing in an empty folder.
std::optional<WallMs> LastSampleTime(const std::filesystem::path& folder);

// Samples further apart than this are a gap.
std::chrono::milliseconds GapThreshold(std::chrono::milliseconds interval);

}  // namespace ulhost::history
