// watch.jsonl: one JSON object a line, appended as things happen: the
// watch's start, every sample, event and overrun, and its summary at the
// end. Each line names its "type".
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "host/watch/event_rules.h"
#include "host/watch/tick_schedule.h"
#include "host/watch/watch_sample.h"
#include "host/watch/watch_summary.h"

namespace ulhost::watch {

// The lines of a sample, an event and a report that was not well-formed,
// as watch.jsonl and the recorder's history write them.
std::string SampleLine(const WatchSample& sample);
std::string EventLine(const WatchEvent& event);
std::string UnreadableLine(const SampleTime& when, const std::string& problem);

class WatchJsonl {
 public:
  // Throws HostError when the file cannot be created.
  explicit WatchJsonl(const std::filesystem::path& path);

  void Start(const WatchWindow& window);
  void Sample(const WatchSample& sample);
  void Event(const WatchEvent& event);
  void Overran(const Overrun& overrun);
  void Unreadable(const SampleTime& when, const std::string& problem);
  void Summary(const WatchSummary& summary);

 private:
  void Line(const std::string& json);

  std::ofstream file_;
};

}  // namespace ulhost::watch
