// The watch's ticks on a clock the test drives: absolute deadlines, overruns
// recorded and skipped, never caught up in a burst.
#include "host/watch/tick_schedule.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace ulhost::watch {
namespace {

using std::chrono::milliseconds;

// Time moves only when the watch waits or a sample works.
class FakeClock final : public WatchClock {
 public:
  Span now{0};
  std::size_t stopAtWait = SIZE_MAX;  // this wait, counted from 0, says stop
  std::size_t waits = 0;

  Span Now() override { return now; }
  bool WaitUntil(Span deadline) override {
    if (waits++ == stopAtWait) return false;
    now = std::max(now, deadline);
    return true;
  }
};

struct Ticked {
  std::vector<long long> starts;  // of each sample, in ms since the origin
  std::vector<Overrun> overruns;
  TickOutcome outcome;
};

// Each sample works 30 ms unless `work` says otherwise for its tick.
Ticked Watch(FakeClock& clock, TickSchedule schedule, const std::map<std::uint64_t, long long>& work = {},
             Span origin = Span(0)) {
  Ticked run;
  clock.now = std::max(clock.now, origin);
  run.outcome = schedule.Run(
      clock, origin,
      [&](std::uint64_t tick) {
        run.starts.push_back((clock.now - origin).count());
        const auto found = work.find(tick);
        clock.now += milliseconds(found == work.end() ? 30 : found->second);
      },
      [&](const Overrun& overrun) { run.overruns.push_back(overrun); });
  return run;
}

TEST(TickSchedule, TicksKeepToAbsoluteDeadlines) {
  FakeClock clock;
  // The clock has run for a while before the watch begins.
  const Ticked run = Watch(clock, TickSchedule(milliseconds(100), milliseconds(1000)), {{4, 95}}, Span(5000));
  EXPECT_EQ(run.starts, (std::vector<long long>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
  EXPECT_EQ(run.outcome.samples, 10u);
  EXPECT_EQ(run.outcome.overruns, 0u);
  EXPECT_FALSE(run.outcome.stopped);
}

TEST(TickSchedule, AnOverrunIsRecordedAndItsMissedTicksSkipped) {
  FakeClock clock;
  // Tick 3 ends at 550: the ticks due at 400 and 500 are missed, and the
  // next sample waits for 600 rather than following at once.
  const Ticked run = Watch(clock, TickSchedule(milliseconds(100), milliseconds(1000)), {{3, 250}});
  EXPECT_EQ(run.starts, (std::vector<long long>{0, 100, 200, 300, 600, 700, 800, 900}));
  ASSERT_EQ(run.overruns.size(), 1u);
  EXPECT_EQ(run.overruns[0].tick, 3u);
  EXPECT_EQ(run.overruns[0].lateBy, milliseconds(150));
  EXPECT_EQ(run.overruns[0].skipped, 2u);
  EXPECT_EQ(run.outcome.overruns, 1u);
  EXPECT_EQ(run.outcome.skipped, 2u);
}

TEST(TickSchedule, ASampleEndingOnTheNextDeadlineIsNoOverrun) {
  FakeClock clock;
  const Ticked run = Watch(clock, TickSchedule(milliseconds(100), milliseconds(300)), {{0, 100}});
  EXPECT_EQ(run.starts, (std::vector<long long>{0, 100, 200}));
  EXPECT_TRUE(run.overruns.empty());
}

TEST(TickSchedule, TicksPastTheEndAreNotCountedAsMissed) {
  FakeClock clock;
  const Ticked run = Watch(clock, TickSchedule(milliseconds(100), milliseconds(300)), {{2, 500}});
  ASSERT_EQ(run.overruns.size(), 1u);
  EXPECT_EQ(run.overruns[0].skipped, 0u);
  EXPECT_EQ(run.outcome.samples, 3u);
}

TEST(TickSchedule, TicksAreThoseDueInsideTheWatch) {
  struct Case {
    long long interval, length;
    std::uint64_t ticks;
  };
  for (const Case c : {Case{100, 1000, 10}, Case{100, 1050, 11}, Case{1000, 300'000, 300}, Case{1000, 500, 1}}) {
    EXPECT_EQ(TickSchedule(milliseconds(c.interval), milliseconds(c.length)).Ticks(), c.ticks)
        << c.interval << " ms in " << c.length << " ms";
  }
}

TEST(TickSchedule, StoppingEndsTheWatchAtOnce) {
  FakeClock clock;
  clock.stopAtWait = 3;
  const Ticked run = Watch(clock, TickSchedule(milliseconds(100), milliseconds(1000)));
  EXPECT_EQ(run.outcome.samples, 3u);
  EXPECT_TRUE(run.outcome.stopped);
}

}  // namespace
}  // namespace ulhost::watch
