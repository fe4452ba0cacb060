// Lengths of time as the user writes them: a number, decimals allowed, and
// a unit: "500ms", "0.5s", "5m", "1h".
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace ulhost {

using Span = std::chrono::milliseconds;

// The longest length taken: a longer one is a typing mistake, and this keeps
// the arithmetic on deadlines far from overflow.
inline constexpr Span kLongestDuration{366LL * 24 * 3'600'000};

// Nothing for a text that is not such a length, one below a millisecond or
// one above kLongestDuration.
std::optional<Span> ParseDuration(std::u16string_view text);
// The shortest form that reads back as the same length: "100ms", "1.5s", "5m".
std::string DurationText(Span span);

}  // namespace ulhost
