// A recording read back for a window of time: each adapter's samples and
// events, the gaps in it, and its lines as they were written, all in the
// order of their times.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/history/recording_gaps.h"

namespace ulhost::history {

// What the history keeps of a sample: the link's figures that its page
// and its findings use.
struct HistorySample {
  WallMs time = 0;
  std::optional<bool> associated;
  std::optional<long long> rssi, quality, channel, txRetries, missedBeacons, roamCount;
  std::string bssid;
};

struct HistoryEvent {
  WallMs time = 0;
  std::string kind;     // the watch's event kinds, "not_recording", "asleep", "clock_set"
  std::string adapter;  // its title; empty for the recording's own events
  std::string text;
  std::string fromBssid, toBssid;
};

struct AdapterHistory {
  std::size_t index = 0;  // its place in the reports
  std::string title;
  std::vector<HistorySample> samples;
  std::vector<HistoryEvent> events;
};

struct MarkedGap {
  RecordingGap gap;
  bool marked = true;  // by a recorder's line; else seen between two samples
};

struct History {
  WallMs from = 0, to = 0;  // the window asked for
  std::optional<WallMs> firstSample, lastSample;
  std::chrono::milliseconds interval{10'000};  // the recorders', the longest of the window
  int utcOffsetMinutes = 0;                    // of the last recorder in the window
  std::string provider;
  std::vector<AdapterHistory> adapters;  // in the order first seen
  std::vector<HistoryEvent> events;      // every adapter's and the recording's own
  std::vector<MarkedGap> gaps;           // clipped to the window
  std::vector<std::string> lines;        // as written, for the bundle's copy
  std::size_t segments = 0;
  std::size_t damagedLines = 0;

  bool empty() const { return !firstSample; }
};

}  // namespace ulhost::history
