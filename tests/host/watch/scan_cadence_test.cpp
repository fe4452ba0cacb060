// When the watch asks for the scan list: at the first sample, every
// --scan-every after the last scan, and on the two samples after one that
// found a link down.
#include "host/watch/scan_cadence.h"

#include <gtest/gtest.h>

#include <string>

namespace ulhost::watch {
namespace {

TEST(ScanCadence, ScansAtTheStartEveryIntervalAndAroundADrop) {
  struct Case {
    const char* name;
    long long everyMs;
    // One letter per one-second sample: what it found, "u" up, "d" down.
    const char* links;
    const char* scans;  // "s" where the sample asks for the scan list
  };
  const Case cases[] = {
      {"a steady link", 30'000, "uuuuuu", "s....."},           {"every three seconds", 3'000, "uuuuuuu", "s..s..s"},
      {"a drop of two samples", 30'000, "uudduuu", "s..sss."}, {"down from the start", 30'000, "dduu", "ssss"},
      {"an interval shorter than a tick", 500, "uuu", "sss"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanCadence cadence{Span(c.everyMs)};
    std::string scans;
    for (std::size_t i = 0; c.links[i] != '\0'; ++i) {
      const Span at{static_cast<long long>(i) * 1000};
      const bool due = cadence.Due(at);
      scans += due ? 's' : '.';
      if (due) cadence.Scanned(at);
      cadence.Linked(c.links[i] == 'u');
    }
    EXPECT_EQ(scans, c.scans);
  }
}

}  // namespace
}  // namespace ulhost::watch
