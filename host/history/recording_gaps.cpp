/*
 * Names the kinds of gap and finds gaps from clock readings, at a recorder's start and between two
 * ticks.
 */
#include "host/history/recording_gaps.h"

#include <cstdlib>

namespace ulhost::history {

const char* GapKindName(GapKind kind) { return kind == GapKind::Asleep ? "asleep" : "not_recording"; }

std::optional<GapKind> GapKindNamed(std::string_view name) {
  if (name == "asleep") return GapKind::Asleep;
  if (name == "not_recording") return GapKind::NotRecording;
  return std::nullopt;
}

std::optional<RecordingGap> GapAtStart(std::optional<WallMs> lastRecorded, WallMs firstSample) {
  if (!lastRecorded) return std::nullopt;
  return RecordingGap{GapKind::NotRecording, *lastRecorded, firstSample, std::nullopt};
}

// Time on the boot clock but not on the awake clock was slept; what the wall clock moved beyond
// the boot clock was set. If wall and boot advance by 3610 s and awake by 10 s, the machine slept
// 3600 s and the clock was not set. Differences within the slack are ignored.
TickChange CompareTicks(const ClockReading& before, const ClockReading& now, std::optional<WallMs> resumed) {
  TickChange change;
  const std::int64_t bootPassed = now.sinceBoot - before.sinceBoot;
  const std::int64_t slept = bootPassed - (now.awake - before.awake);
  const std::int64_t set = (now.wall - before.wall) - bootPassed;
  if (std::llabs(set) > kClockSlackMs) change.clockSetBy = set;
  if (slept > kClockSlackMs) {
    RecordingGap gap{GapKind::Asleep, before.wall, now.wall, std::nullopt};
    // A resume the system dates outside the two ticks is another sleep's.
    if (resumed && *resumed > before.wall && *resumed <= now.wall) gap.resumedAt = resumed;
    change.slept = gap;
  }
  return change;
}

}  // namespace ulhost::history
