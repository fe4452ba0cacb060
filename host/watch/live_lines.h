// The watch on the console: one line per adapter, rewritten in place at
// every sample. With the output in a file or a pipe, plain lines instead,
// at most one per adapter and second of the watch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/console.h"
#include "host/watch/tick_schedule.h"
#include "host/watch/watch_sample.h"

namespace ulhost::watch {

class LiveLines {
 public:
  LiveLines(Stream stream, Span length);
  // The cursor stays below the lines, for whatever is written next.
  void Show(const std::vector<WatchSample>& samples, std::uint64_t samplesTaken, Span now);

 private:
  Stream stream_;
  bool live_;
  Span length_;
  std::size_t shown_ = 0;  // lines on the console now
  long long lastSecond_ = -1;
};

// "Adapter 1  associated  -61 dBm  quality 80  retries 7 %  12 samples  4m 50s left"
std::string StatusLine(const WatchSample& sample, std::uint64_t samplesTaken, Span left);

}  // namespace ulhost::watch
