// The recording on disk: a segment per hour, each opened with its header,
// lines that survive a recorder killed in the middle of one, and the
// retention by age and size, oldest first, never the segment being written.
#include "host/history/segment_writer.h"

#include <gtest/gtest.h>

#include "host/history/history_time.h"
#include "tests/host/history/history_folder.h"

namespace ulhost::history {
namespace {

TEST(HistoryTime, IsoTextReadsBackAsTheSameTime) {
  for (const char* text : {"2026-12-25T08:14:02.118Z", "2028-02-29T23:59:59.999Z", "1969-12-31T23:00:00.000Z"}) {
    SCOPED_TRACE(text);
    const auto time = ParseIsoUtc(text);
    ASSERT_TRUE(time);
    EXPECT_EQ(IsoUtc(*time), text);
    EXPECT_EQ(IsoUtc(HourStart(*time)).substr(14), "00:00.000Z");
  }
  EXPECT_EQ(ParseIsoUtc("2026-12-25T08:14:02Z"), ParseIsoUtc("2026-12-25T08:14:02.000Z"));
  for (const char* bad : {"", "2026-12-25 08:14:02Z", "2026-02-30T00:00:00Z", "2026-12-25T24:00:00Z",
                          "2026-12-25T08:14:02.1Z", "2026-12-25T08:14:02"}) {
    EXPECT_FALSE(ParseIsoUtc(bad)) << bad;
  }
}

TEST(SegmentFiles, OnlyTheWriterSpellingIsASegment) {
  EXPECT_EQ(SegmentName(At(8)), "history-2026-12-25T08.jsonl");
  EXPECT_EQ(SegmentHour("history-2026-12-25T08.jsonl"), At(8));
  for (const char* other : {"history-2026-12-25T8.jsonl", "history-2026-12-25T08.jsonl.bak", "recorder.lock",
                            "history-2026-12-25T25.jsonl", "History-2026-12-25T08.jsonl"}) {
    EXPECT_FALSE(SegmentHour(other)) << other;
  }
}

TEST(SegmentWriter, EachHourHasItsSegmentOpenedWithTheHeader) {
  HistoryFolder folder("segments");
  {
    SegmentWriter writer(folder.path(), Retention{}, "HEADER 1");
    writer.Write(At(8, 59, 50), "a");
    writer.Write(At(9, 0, 0), "b");
    writer.Write(At(9, 30), "c");
  }
  EXPECT_EQ(folder.Lines(At(8)), (std::vector<std::string>{"HEADER 1", "a"}));
  EXPECT_EQ(folder.Lines(At(9)), (std::vector<std::string>{"HEADER 1", "b", "c"}));

  // A recorder killed while writing left half a line; the next one goes on
  // in the same segment, its header on a line of its own.
  folder.Append(At(9), "{\"type\":\"sam");
  SegmentWriter again(folder.path(), Retention{}, "HEADER 2");
  again.Write(At(9, 40), "d");
  EXPECT_EQ(folder.Lines(At(9)), (std::vector<std::string>{"HEADER 1", "b", "c", "{\"type\":\"sam", "HEADER 2", "d"}));
}

TEST(SegmentWriter, EveryLineIsOnDiskOnceWritten) {
  HistoryFolder folder("flushed");
  SegmentWriter writer(folder.path(), Retention{}, "HEADER");
  writer.Write(At(8, 1), "first");
  EXPECT_EQ(folder.Lines(At(8)), (std::vector<std::string>{"HEADER", "first"}));
  writer.Write(At(8, 2), "second");
  EXPECT_EQ(folder.Lines(At(8)).back(), "second");
}

struct RetentionCase {
  const char* name;
  std::vector<std::pair<int, std::uintmax_t>> segments;  // hour, bytes
  int nowHour;
  int nowMinute;
  int keepHours;
  std::uintmax_t maxBytes;
  int writingHour;
  std::vector<int> removed;
};

TEST(Retention, OldestSegmentsGoFirstByAgeThenBySize) {
  const RetentionCase cases[] = {
      {"nothing old, nothing large", {{1, 10}, {2, 10}, {3, 10}}, 3, 30, 72, 1000, 3, {}},
      // 04:30 less 2 h is 02:30: the hour 01 ended before it, 02 has not.
      {"an hour goes once all of it is older than the age",
       {{1, 10}, {2, 10}, {3, 10}, {4, 10}},
       4,
       30,
       2,
       1000,
       4,
       {1}},
      {"by size the oldest go until the rest fit", {{1, 40}, {2, 40}, {3, 40}, {4, 40}}, 4, 10, 72, 90, 4, {1, 2}},
      {"age and size together", {{1, 10}, {5, 60}, {6, 60}, {7, 10}}, 7, 0, 3, 100, 7, {1, 5}},
      {"the segment being written stays though alone it is too large", {{1, 10}, {2, 500}}, 2, 0, 72, 100, 2, {1}},
  };
  for (const RetentionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Segment> segments;
    for (const auto& [hour, bytes] : c.segments) segments.push_back({SegmentName(At(hour)), At(hour), bytes});
    std::vector<int> removed;
    for (const Segment& segment : SegmentsToRemove(segments, At(c.nowHour, c.nowMinute),
                                                   {std::chrono::hours(c.keepHours), c.maxBytes}, At(c.writingHour))) {
      removed.push_back(static_cast<int>((segment.hour - At(0)) / kHourMs));
    }
    EXPECT_EQ(removed, c.removed);
  }
}

TEST(Retention, TheWriterRemovesOldSegmentsAsItOpensANewOne) {
  HistoryFolder folder("retention");
  for (int hour = 0; hour < 4; ++hour) folder.Append(At(hour), "old line\n");
  std::ofstream(folder.path() / "notes.txt") << "not a segment";
  SegmentWriter writer(folder.path(), {std::chrono::hours(2), 1024 * 1024}, "HEADER");
  writer.Write(At(4, 10), "new");
  std::vector<WallMs> left;
  for (const Segment& segment : ListSegments(folder.path())) left.push_back(segment.hour);
  EXPECT_EQ(left, (std::vector<WallMs>{At(2), At(3), At(4)}));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "notes.txt"));
}

}  // namespace
}  // namespace ulhost::history
