/*
 * Picks the segments to delete in one pass over a list sorted oldest first, then deletes them.
 */
#include "host/history/retention.h"

namespace ulhost::history {

std::vector<Segment> SegmentsToRemove(const std::vector<Segment>& segments, WallMs now, const Retention& retention,
                                      WallMs writingHour) {
  std::vector<Segment> removed;
  std::uintmax_t total = 0;
  for (const Segment& segment : segments) total += segment.bytes;
  const WallMs oldest = now - retention.keep.count();
  // Oldest first: by age, then by size, each time the oldest one left.
  for (const Segment& segment : segments) {
    // Skipped but still counted in the total, so a large current segment pushes older ones out.
    if (segment.hour == writingHour) continue;
    // With the limit at 09:00 the 08:00 segment goes; at 08:59 it stays.
    const bool tooOld = segment.hour + kHourMs <= oldest;
    if (!tooOld && total <= retention.maxBytes) continue;
    removed.push_back(segment);
    total -= segment.bytes;
  }
  return removed;
}

std::size_t ApplyRetention(const std::filesystem::path& folder, WallMs now, const Retention& retention,
                           WallMs writingHour) {
  std::size_t count = 0;
  for (const Segment& segment : SegmentsToRemove(ListSegments(folder), now, retention, writingHour)) {
    std::error_code error;
    // With an error code a failed removal does not throw; the loop goes on.
    if (std::filesystem::remove(segment.path, error)) ++count;
  }
  return count;
}

}  // namespace ulhost::history
