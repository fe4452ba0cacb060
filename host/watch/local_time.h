// A moment of the watch in the machine's local time, as its page shows it:
// its clock and the offset from UTC it was taken with.
#pragma once

#include <cstdint>
#include <string>

namespace ulhost::watch {

// "+01:00", "-05:30".
std::string OffsetText(int utcOffsetMinutes);
// "10:14:05" of the local day; with `date`, "2026-12-25 10:14:05.118".
std::string LocalClock(std::int64_t unixMs, int utcOffsetMinutes, bool date);

}  // namespace ulhost::watch
