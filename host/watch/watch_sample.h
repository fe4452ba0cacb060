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
  LinkFacts link;
  // The sections whose library call failed: they hold an error element.
  std::vector<std::u16string> failingSections;
};

// One sample per "Adapter" element of the report, in report order.
std::vector<WatchSample> ReadSamples(const XmlElement& report, const SampleTime& when);

}  // namespace ulhost::watch
