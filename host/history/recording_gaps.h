// Where the recording has holes, and why. A recorder that starts again
// marks the time since the last sample it finds as not recorded; while it
// runs, each tick's clocks are compared with the previous tick's: the time
// the machine slept (counted by the clock since boot, not by the clock of
// time awake) is a gap of its own, and a system clock that moved against
// the time since boot was set.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "host/history/history_time.h"

namespace ulhost::history {

// The three clocks at one tick.
struct ClockReading {
  WallMs wall = 0;             // the system's time, UTC
  std::int64_t sinceBoot = 0;  // ms, sleep included
  std::int64_t awake = 0;      // ms, sleep left out
};

enum class GapKind { NotRecording, Asleep };

struct RecordingGap {
  GapKind kind = GapKind::NotRecording;
  WallMs from = 0;                  // the last sample before it
  WallMs to = 0;                    // the first sample after it
  std::optional<WallMs> resumedAt;  // asleep: when the system says it woke
};

// "not_recording", "asleep": the gap line's kind.
const char* GapKindName(GapKind kind);
std::optional<GapKind> GapKindNamed(std::string_view name);

// Sleep and clock changes shorter than this are a tick's ordinary jitter.
inline constexpr std::int64_t kClockSlackMs = 2000;

// A recorder starting where another left off: the gap from the last sample
// in the folder to this recorder's first.
std::optional<RecordingGap> GapAtStart(std::optional<WallMs> lastRecorded, WallMs firstSample);

// What happened between two ticks besides the interval.
struct TickChange {
  std::optional<RecordingGap> slept;
  std::optional<std::int64_t> clockSetBy;  // ms, ahead positive
};

// `resumed` is the system's own time of its last resume, when it tells.
TickChange CompareTicks(const ClockReading& before, const ClockReading& now, std::optional<WallMs> resumed);

}  // namespace ulhost::history
