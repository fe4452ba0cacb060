// The recording's times: milliseconds since 1970 in UTC, as the system's
// clock gives them, and their ISO 8601 spelling in the files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ulhost::history {

using WallMs = std::int64_t;

inline constexpr WallMs kHourMs = 3'600'000;
inline constexpr WallMs kDayMs = 24 * kHourMs;

// "2026-12-25T08:14:02.118Z".
std::string IsoUtc(WallMs time);
// Reads what IsoUtc writes, the milliseconds optional; nothing for any other text.
std::optional<WallMs> ParseIsoUtc(std::string_view text);
// The start of the hour the time falls in.
WallMs HourStart(WallMs time);

}  // namespace ulhost::history
