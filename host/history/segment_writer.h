// Appends the recording's lines to the segment of each line's hour, each
// flushed as it is written, so that a crash, a kill or a power cut loses at
// most the line being written. A segment this writer opens begins with its
// header line, so that every segment says how it was recorded, also one
// that a restart appends to.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "host/history/retention.h"

namespace ulhost::history {

class SegmentWriter {
 public:
  SegmentWriter(std::filesystem::path folder, Retention retention, std::string header);

  // Throws HostError when the segment cannot be written. The retention is
  // applied whenever another segment is opened, `time` taken as now.
  void Write(WallMs time, std::string_view line);

 private:
  void Open(WallMs hour, WallMs now);

  std::filesystem::path folder_;
  Retention retention_;
  std::string header_;
  std::optional<WallMs> hour_;
  std::ofstream file_;
};

}  // namespace ulhost::history
