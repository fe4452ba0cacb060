// A watch's moments in the machine's local time.
#include "host/watch/local_time.h"

#include <gtest/gtest.h>

namespace ulhost::watch {
namespace {

TEST(LocalTime, ClockAndDateInTheOffsetGiven) {
  struct Case {
    std::int64_t unixMs;
    int offsetMinutes;
    const char* clock;
    const char* dated;
  };
  const Case cases[] = {
      {0, 0, "00:00:00", "1970-01-01 00:00:00.000"},
      // 2026-12-25 09:14:02.118 UTC.
      {1'798'190'042'118, 60, "10:14:02", "2026-12-25 10:14:02.118"},
      // West of Greenwich the local day can be the day before.
      {1'798'158'600'000, -300, "19:30:00", "2026-12-24 19:30:00.000"},
      // A leap day, and half-hour offsets.
      {1'709'208'000'000, 330, "17:30:00", "2024-02-29 17:30:00.000"},
      {-1, 0, "23:59:59", "1969-12-31 23:59:59.999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dated);
    EXPECT_EQ(LocalClock(c.unixMs, c.offsetMinutes, false), c.clock);
    EXPECT_EQ(LocalClock(c.unixMs, c.offsetMinutes, true), c.dated);
  }
  EXPECT_EQ(OffsetText(60), "+01:00");
  EXPECT_EQ(OffsetText(-330), "-05:30");
  EXPECT_EQ(OffsetText(0), "+00:00");
}

}  // namespace
}  // namespace ulhost::watch
