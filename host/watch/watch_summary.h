// What a watch comes to: its window, the samples taken, the events by kind
// and its worst moment. Kept as counts and two candidates, never as the
// samples themselves.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/watch/event_rules.h"
#include "host/watch/tick_schedule.h"

namespace ulhost::watch {

struct WatchWindow {
  std::string startedUtc;
  std::u16string provider;
  Span interval{0};
  Span length{0};
  // Where the watch's clock starts on the system's, and the machine's
  // offset from UTC then: the page shows local time.
  std::int64_t startedUnixMs = 0;
  int utcOffsetMinutes = 0;
  bool redacted = false;  // personal data in its reports was replaced by pseudonyms
};

struct WorstMoment {
  SampleTime when;
  std::u16string title;
  std::string text;
};

class WatchSummary {
 public:
  explicit WatchSummary(WatchWindow window) : window_(std::move(window)) {}

  void Sample(const WatchSample& sample);
  void Event(const WatchEvent& event);
  void Unreadable() { ++unreadable_; }
  // An adapter still off its network at the end: that gap counts too.
  void OpenGap(const SampleTime& since, const SampleTime& last, const std::u16string& title);
  void Finish(const TickOutcome& ticks, std::string endedUtc, double seconds);

  const WatchWindow& window() const { return window_; }
  const TickOutcome& ticks() const { return ticks_; }
  const std::string& endedUtc() const { return endedUtc_; }
  double seconds() const { return seconds_; }
  long long rows() const { return rows_; }
  long long unreadable() const { return unreadable_; }
  // In the rules table's order, the kinds that happened.
  std::vector<std::pair<std::string, long long>> EventsByKind() const;
  // The longest time off the network; without one, the weakest signal.
  std::optional<WorstMoment> Worst() const;
  std::string Text() const;

 private:
  struct Gap {
    double seconds;
    SampleTime since;
    std::u16string title;
    bool open;
  };
  struct Weakest {
    long long rssi;
    SampleTime when;
    std::u16string title;
  };
  void ConsiderGap(Gap gap);

  WatchWindow window_;
  TickOutcome ticks_;
  std::string endedUtc_;
  double seconds_ = 0;
  long long rows_ = 0;
  long long unreadable_ = 0;
  std::map<std::string, long long> counts_;
  std::optional<Gap> longestGap_;
  std::optional<Weakest> weakest_;
};

}  // namespace ulhost::watch
