// One adapter at one tick: what the watch keeps of a report, which is
// dropped once its samples are taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/facts/link_facts.h"
#include "host/reading/report_document.h"

namespace ulhost::watch {

struct SampleTime {
  std::uint64_t tick = 0;
  double seconds = 0;  // since the watch began
  std::string utc;     // ISO 8601, "2026-12-23T09:14:02.118Z"
};

struct WatchSample {
  SampleTime when;
  std::size_t adapter = 0;  // its place in the report, from 0
  std::u16string title;     // "Adapter 1" or the adapter's name
  bool named = false;       // the report gave its name
  LinkFacts link;
  bool scanned = false;  // the report held its scan list, which tells the access point
  // The sections whose library call failed: they hold an error element.
  std::vector<std::u16string> failingSections;
};

// One sample per "Adapter" element of the report, in report order.
std::vector<WatchSample> ReadSamples(const XmlElement& report, const SampleTime& when);

// What a sample without the adapter's name or scan list takes from the one
// before: the name, and, while the link stays up on the same network, the
// access point the last scan found.
void CarryForward(WatchSample& sample, const WatchSample& before);

}  // namespace ulhost::watch
