// How much history a recording folder keeps: segments older than the
// retention's age go, and then the oldest segments while the folder holds
// more than its size. The segment being written is never removed.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "host/history/segment_files.h"

namespace ulhost::history {

struct Retention {
  std::chrono::milliseconds keep{72LL * kHourMs};
  std::uintmax_t maxBytes = 50ULL * 1024 * 1024;
};

// The segments to remove, oldest first. A segment is old once its whole
// hour lies before `now` less the age.
std::vector<Segment> SegmentsToRemove(const std::vector<Segment>& segments, WallMs now, const Retention& retention,
                                      WallMs writingHour);

// Removes them; returns how many went. A segment that cannot be removed
// (another program has it open) is tried again next time.
std::size_t ApplyRetention(const std::filesystem::path& folder, WallMs now, const Retention& retention,
                           WallMs writingHour);

}  // namespace ulhost::history
