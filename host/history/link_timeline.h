// What an adapter's recorded samples say about its link over a window:
// the times it was off its network, its roams, and how long its signal was
// weak. Two samples further apart than the recorder's ticks, or with a gap
// of the recording between them, say nothing about the time between.
// The history's findings and its page both stand on this.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/history/history_recording.h"

namespace ulhost::history {

struct OffSpan {
  WallMs from = 0;          // the first sample off the network
  WallMs to = 0;            // the first back on it, or the last off it
  bool disconnect = false;  // it began with a drop seen between two samples
  bool open = false;        // no sample back on the network ends it
  // The last sample on the network before it.
  std::optional<long long> rssiBefore, channelBefore;
  std::string bssidBefore;
};

struct Roam {
  WallMs time = 0;
  std::string fromBssid, toBssid;
};

struct LinkTimeline {
  std::vector<OffSpan> off;
  std::vector<Roam> roams;
  WallMs measuredMs = 0;  // on the network with a known RSSI
  WallMs below75Ms = 0, below85Ms = 0;
  WallMs associatedMs = 0;
};

LinkTimeline ReadTimeline(const AdapterHistory& adapter, const History& history);

}  // namespace ulhost::history
