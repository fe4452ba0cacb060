// A recording read back: a damaged last line skipped, an hour gone missing
// read as a gap, a clock set back put in order, the recorder's own gaps
// kept once, and all of it cut to the window.
#include "host/history/history_reader.h"

#include <gtest/gtest.h>

#include "tests/host/history/history_folder.h"

namespace ulhost::history {
namespace {

std::vector<WallMs> SampleTimes(const History& history) {
  std::vector<WallMs> times;
  for (const AdapterHistory& adapter : history.adapters) {
    for (const HistorySample& sample : adapter.samples) times.push_back(sample.time);
  }
  return times;
}

TEST(HistoryReader, ADamagedLastLineIsSkippedAndCounted) {
  HistoryFolder folder("damaged");
  folder.Append(At(8), HeaderJson(At(8), 10'000) + SampleJson(At(8, 0, 0), true, -60) +
                           SampleJson(At(8, 0, 10), true, -61) + R"({"type":"sample","time":"2026-12-25T08:00:2)");
  const History history = ReadHistory(folder.path(), At(0), At(23));
  EXPECT_EQ(SampleTimes(history), (std::vector<WallMs>{At(8, 0, 0), At(8, 0, 10)}));
  EXPECT_EQ(history.damagedLines, 1u);
  EXPECT_EQ(history.lines.size(), 3u);
  EXPECT_EQ(history.interval, std::chrono::seconds(10));
  ASSERT_EQ(history.adapters.size(), 1u);
  EXPECT_EQ(history.adapters[0].samples[1].rssi, -61);
  EXPECT_EQ(history.adapters[0].samples[1].bssid, "00:1B:2F:6A:10:C2");
  EXPECT_TRUE(history.gaps.empty());
}

TEST(HistoryReader, NumbersNoFieldCanHoldAreUnknownNotConverted) {
  struct Case {
    const char* rssi;
    const char* adapterIndex;
    std::optional<long long> expectedRssi;
    std::size_t expectedIndex;
  } const cases[] = {
      {"-61", "2", -61, 1},
      {"1e300", "1", std::nullopt, 0},
      {"-61.5", "1", std::nullopt, 0},
      {"18446744073709551615", "1", std::nullopt, 0},
      {"-70", "-3", -70, 0},
      {"-70", "1e30", -70, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rssi) + " at adapter " + c.adapterIndex);
    HistoryFolder folder("numbers");
    folder.Append(At(8), HeaderJson(At(8), 10'000) +
                             R"({"type":"sample","time":"2026-12-25T08:00:00Z","adapterIndex":)" + c.adapterIndex +
                             R"(,"adapter":"Wi-Fi","associated":true,"rssiDbm":)" + c.rssi + "}\n");
    const History history = ReadHistory(folder.path(), At(0), At(23));
    ASSERT_EQ(history.adapters.size(), 1u);
    EXPECT_EQ(history.adapters[0].index, c.expectedIndex);
    ASSERT_EQ(history.adapters[0].samples.size(), 1u);
    EXPECT_EQ(history.adapters[0].samples[0].rssi, c.expectedRssi);
  }
}

TEST(HistoryReader, AMissingHourIsAGapNoRecorderMarked) {
  HistoryFolder folder("missing-hour");
  folder.Append(At(8), HeaderJson(At(8), 10'000) + SampleJson(At(8, 59, 50), true, -60));
  // Nothing of the hour 09.
  folder.Append(At(10), HeaderJson(At(10), 10'000) + SampleJson(At(10, 0, 5), true, -60));
  const History history = ReadHistory(folder.path(), At(0), At(23));
  ASSERT_EQ(history.gaps.size(), 1u);
  EXPECT_FALSE(history.gaps[0].marked);
  EXPECT_EQ(history.gaps[0].gap.kind, GapKind::NotRecording);
  EXPECT_EQ(history.gaps[0].gap.from, At(8, 59, 50));
  EXPECT_EQ(history.gaps[0].gap.to, At(10, 0, 5));
}

TEST(HistoryReader, ARecordersGapIsTakenAsMarkedAndNotTwice) {
  HistoryFolder folder("marked-gap");
  folder.Append(At(8), HeaderJson(At(8), 10'000) + SampleJson(At(8, 10), true, -60) + HeaderJson(At(8, 40), 10'000) +
                           GapJson("not_recording", At(8, 10), At(8, 40)) + SampleJson(At(8, 40), true, -60) +
                           GapJson("asleep", At(8, 40), At(8, 50)) + SampleJson(At(8, 50), true, -60));
  const History history = ReadHistory(folder.path(), At(0), At(23));
  ASSERT_EQ(history.gaps.size(), 2u);
  EXPECT_TRUE(history.gaps[0].marked);
  EXPECT_EQ(history.gaps[0].gap.kind, GapKind::NotRecording);
  EXPECT_EQ(history.gaps[0].gap.from, At(8, 10));
  EXPECT_EQ(history.gaps[1].gap.kind, GapKind::Asleep);
  EXPECT_EQ(history.gaps[1].gap.to, At(8, 50));
}

TEST(HistoryReader, AClockSetBackIsReadInTheOrderOfTheTimes) {
  HistoryFolder folder("clock-back");
  // At 09:05 the clock went back to 08:50: those lines are in the hour 08's
  // segment, after the samples of 08:58 and 08:59.
  folder.Append(At(8), HeaderJson(At(8), 60'000) + SampleJson(At(8, 58), true, -60) + SampleJson(At(8, 59), true, -61) +
                           SampleJson(At(8, 50), true, -70) + SampleJson(At(8, 51), true, -71));
  folder.Append(At(9), HeaderJson(At(9), 60'000) + SampleJson(At(9, 0), true, -62) + SampleJson(At(9, 5), true, -63));
  const History history = ReadHistory(folder.path(), At(0), At(23));
  const std::vector<WallMs> times = SampleTimes(history);
  EXPECT_EQ(times, (std::vector<WallMs>{At(8, 50), At(8, 51), At(8, 58), At(8, 59), At(9, 0), At(9, 5)}));
  EXPECT_EQ(history.adapters[0].samples.front().rssi, -70);
  EXPECT_EQ(history.firstSample, At(8, 50));
  EXPECT_EQ(history.lastSample, At(9, 5));
}

TEST(HistoryReader, TheWindowCutsSamplesLinesAndGaps) {
  HistoryFolder folder("window");
  for (int hour = 6; hour <= 10; ++hour) {
    folder.Append(At(hour), HeaderJson(At(hour), 600'000) + SampleJson(At(hour, 0), true, -60) +
                                SampleJson(At(hour, 10), hour != 8, -60, "00:1B:2F:6A:10:C2", 11, "Wi-Fi") +
                                SampleJson(At(hour, 10), true, -50, "00:1B:2F:6A:10:C7", 44, "Second"));
  }
  const History history = ReadHistory(folder.path(), At(7, 30), At(9, 5));
  EXPECT_EQ(history.segments, 3u);
  ASSERT_EQ(history.adapters.size(), 2u);
  EXPECT_EQ(history.adapters[0].title, "Wi-Fi");
  EXPECT_EQ(history.adapters[0].samples.size(), 3u);  // 08:00, 08:10, 09:00
  EXPECT_EQ(history.adapters[1].samples.size(), 1u);  // 08:10
  EXPECT_EQ(history.adapters[0].samples[1].associated, false);
  // 08:10 to 09:00 is more than three intervals of ten minutes apart.
  ASSERT_EQ(history.gaps.size(), 1u);
  EXPECT_EQ(history.gaps[0].gap.from, At(8, 10));
  EXPECT_EQ(history.lines.size(), 6u);  // the header of 08:00 and 09:00, four samples
}

TEST(HistoryReader, TheLastSampleOfTheNewestSegmentIsWhereTheNextGapBegins) {
  HistoryFolder folder("last-sample");
  EXPECT_FALSE(LastSampleTime(folder.path()));
  folder.Append(At(7), HeaderJson(At(7), 10'000) + SampleJson(At(7, 59), true, -60));
  folder.Append(At(8), HeaderJson(At(8), 10'000) + SampleJson(At(8, 20), true, -60) + "{\"type\":\"sam");
  EXPECT_EQ(LastSampleTime(folder.path()), At(8, 20));
  // A segment of nothing but a header holds no sample: the one before counts.
  folder.Append(At(9), HeaderJson(At(9), 10'000));
  EXPECT_EQ(LastSampleTime(folder.path()), At(8, 20));
}

}  // namespace
}  // namespace ulhost::history
