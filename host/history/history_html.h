// history.html: one self-contained page of the recorded window. Per
// adapter a timeline over the days with RSSI and quality, red bands while
// off the network, grey ones while nothing was recorded (slate while the
// machine slept), a mark at each roam; then the findings and the events.
// A long window is drawn thinned to the minimum and the maximum of each
// pixel column, so that a dip of one sample still shows.
#pragma once

#include <string>
#include <vector>

#include "host/findings/findings.h"
#include "host/history/history_recording.h"

namespace ulhost::history {

// The columns of the plot: the timeline's resolution.
inline constexpr int kHistoryColumns = 988;
// The events table lists at most this many, the newest; history.jsonl has all.
inline constexpr std::size_t kListedEvents = 1000;

std::string HistoryHtml(const History& history, const std::vector<Finding>& findings);

}  // namespace ulhost::history
