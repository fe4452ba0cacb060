// A recording folder holds one segment file per hour of UTC, named after
// it: "history-2026-12-25T08.jsonl". Each line is a sample, an event or a
// mark of the recorder's own, in watch.jsonl's form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/history/history_time.h"

namespace ulhost::history {

struct Segment {
  std::filesystem::path path;
  WallMs hour = 0;  // the start of its hour
  std::uintmax_t bytes = 0;
};

std::string SegmentName(WallMs hour);
// The hour a file of that name holds; nothing for a file that is no segment.
std::optional<WallMs> SegmentHour(const std::string& fileName);
// The folder's segments, oldest hour first; none for a folder that is not there.
std::vector<Segment> ListSegments(const std::filesystem::path& folder);

}  // namespace ulhost::history
