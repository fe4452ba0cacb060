// Everything the recorder does with one tick's report: the samples and the
// watch's events they show, and the recording's own marks (the gap since
// the last recorder, the machine's sleep, a clock that was set), appended
// to the hour's segment. Like the watch it keeps only each adapter's
// previous sample, so a recorder that runs for weeks costs no more memory
// than one that runs for minutes.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/history/recording_gaps.h"
#include "host/history/segment_writer.h"
#include "host/watch/event_rules.h"

namespace ulhost::history {

struct RecordingStart {
  WallMs startedAt = 0;
  std::u16string provider;
  std::chrono::milliseconds interval{10'000};
  std::chrono::milliseconds scanEvery{300'000};
  int utcOffsetMinutes = 0;  // of the machine's local time, for the times of day
  unsigned long pid = 0;
};

// The line that opens each segment a recorder writes into.
std::string HeaderLine(const RecordingStart& start);

class HistoryRecorder {
 public:
  // `lastRecorded` is the last sample of the recorder before, whose gap
  // this one marks before its first sample.
  HistoryRecorder(const std::filesystem::path& folder, const Retention& retention, const RecordingStart& start,
                  std::optional<WallMs> lastRecorded);

  // The report's samples; none when the report is not well-formed.
  // `resumed` is the system's time of its last resume, when it tells one.
  // A report without the scan list (`scanned` false) keeps each adapter's
  // access point from the last one, while it stays on it.
  const std::vector<watch::WatchSample>& Record(std::uint64_t tick, const ClockReading& clocks,
                                                std::optional<WallMs> resumed, bool scanned,
                                                std::u16string_view report);
  // Whether the last report showed an adapter leaving its network, coming
  // back or roaming: its access point is to be read again.
  bool LinkChanged() const { return changed_; }

 private:
  void Mark(const ClockReading& clocks, std::uint64_t tick, const std::string& kind, std::string text,
            std::optional<WallMs> since, std::optional<WallMs> resumed, std::optional<std::int64_t> setBy);
  watch::SampleTime TimeOf(std::uint64_t tick, const ClockReading& clocks) const;

  SegmentWriter writer_;
  std::optional<WallMs> lastRecorded_;
  std::optional<ClockReading> first_, previous_;
  std::vector<watch::WatchSample> previousSamples_;
  std::vector<watch::AdapterTrack> tracks_;
  std::vector<watch::WatchSample> current_;
  std::vector<std::optional<ConnectedNetwork>> networks_;  // per adapter, from the last scan list
  bool changed_ = false;
};

}  // namespace ulhost::history
