// The events of a watch, each derived from an adapter's consecutive
// samples by one row of the rules table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/watch/watch_sample.h"

namespace ulhost::watch {

struct WatchEvent {
  std::string kind;  // the rule's name
  SampleTime when;   // of the sample that showed it
  std::size_t adapter = 0;
  std::u16string title;
  std::string text;  // one line for people
  // What the kind carries; the others stay empty.
  std::optional<SampleTime> offSince;  // the first sample off the network
  std::optional<double> gapSeconds;
  std::u16string fromBssid, toBssid;
  std::optional<long long> fromChannel, toChannel;
  std::optional<long long> rssiBefore, rssiAfter;
  std::optional<long long> thresholdDbm;
  std::optional<long long> txRetriesPercent;
  std::optional<long long> samples;
  std::u16string section;
};

// What the rules remember of one adapter between its samples.
struct AdapterTrack {
  std::optional<SampleTime> disconnectedSince;
  long long highRetrySamples = 0;
};

// `before` is the adapter's previous sample, none for its first.
using EventRuleCheck = void (*)(const WatchSample* before, const WatchSample& now, AdapterTrack& track,
                                std::vector<WatchEvent>& out);

struct EventRule {
  const char* kind;
  EventRuleCheck check;
};

std::span<const EventRule> EventRules();

// Every rule in table order on one adapter's new sample.
std::vector<WatchEvent> DeriveEvents(const WatchSample* before, const WatchSample& now, AdapterTrack& track);

// Transmit retries above kHighTxRetriesPercent for this many samples in a
// row.
inline constexpr long long kHighRetrySamples = 3;

}  // namespace ulhost::watch
