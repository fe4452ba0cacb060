// The recording's gaps from its clocks: a restart's gap from the last
// sample, the machine's sleep (the clock since boot ran on, the clock of
// time awake did not), and a system clock set against the time since boot.
#include "host/history/recording_gaps.h"

#include <gtest/gtest.h>

#include "tests/host/history/history_folder.h"

namespace ulhost::history {
namespace {

struct TickCase {
  const char* name;
  ClockReading now;  // the tick before is at 08:00:00, 1000 s since boot, 900 s awake
  std::optional<WallMs> resumed;
  bool slept;
  std::optional<WallMs> resumedAt;
  std::optional<std::int64_t> clockSetBy;
};

TEST(RecordingGaps, TicksTellSleepFromAClockThatWasSet) {
  const ClockReading before{At(8), 1'000'000, 900'000};
  const TickCase cases[] = {
      {"an ordinary tick", {At(8, 0, 10), 1'010'000, 910'000}, std::nullopt, false, std::nullopt, std::nullopt},
      {"a late tick, within the slack",
       {At(8, 0, 11.5), 1'011'500, 911'000},
       std::nullopt,
       false,
       std::nullopt,
       std::nullopt},
      {"twenty minutes asleep, the resume told",
       {At(8, 20, 5), 2'205'000, 905'000},
       At(8, 20),
       true,
       At(8, 20),
       std::nullopt},
      {"asleep, a resume from before the tick is another sleep's",
       {At(8, 20, 5), 2'205'000, 905'000},
       At(7, 50),
       true,
       std::nullopt,
       std::nullopt},
      {"the clock set back an hour", {At(7, 0, 10), 1'010'000, 910'000}, std::nullopt, false, std::nullopt, -3'600'000},
      {"the clock set ahead five minutes",
       {At(8, 5, 10), 1'010'000, 910'000},
       std::nullopt,
       false,
       std::nullopt,
       300'000},
      {"asleep and the clock set during it",
       {At(9, 20, 5), 2'205'000, 905'000},
       std::nullopt,
       true,
       std::nullopt,
       3'600'000},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TickChange change = CompareTicks(before, c.now, c.resumed);
    ASSERT_EQ(change.slept.has_value(), c.slept);
    if (change.slept) {
      EXPECT_EQ(change.slept->kind, GapKind::Asleep);
      EXPECT_EQ(change.slept->from, before.wall);
      EXPECT_EQ(change.slept->to, c.now.wall);
      EXPECT_EQ(change.slept->resumedAt, c.resumedAt);
    }
    EXPECT_EQ(change.clockSetBy, c.clockSetBy);
  }
}

TEST(RecordingGaps, ARestartMarksTheTimeSinceTheLastSample) {
  EXPECT_FALSE(GapAtStart(std::nullopt, At(8)));
  const auto gap = GapAtStart(At(7, 55), At(8));
  ASSERT_TRUE(gap);
  EXPECT_EQ(gap->kind, GapKind::NotRecording);
  EXPECT_EQ(gap->from, At(7, 55));
  EXPECT_EQ(gap->to, At(8));
}

}  // namespace
}  // namespace ulhost::history
