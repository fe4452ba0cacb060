/*
 * Reads a length of time into whole milliseconds and writes one back as text, both by the same
 * table of units.
 */
#include "host/common/duration_text.h"

#include <cmath>
#include <string>

namespace ulhost {
namespace {

struct Unit {
  std::u16string_view name;
  double milliseconds;
};

// Smallest first: DurationText walks it backwards to try the largest unit first.
constexpr Unit kUnits[] = {{u"ms", 1}, {u"s", 1000}, {u"m", 60'000}, {u"h", 3'600'000}};

}  // namespace

// The digits gather as one whole number and scale remembers the point: "1.5s" gives 15 x 0.1 x
// 1000 = 1500 ms.
std::optional<Span> ParseDuration(std::u16string_view text) {
  std::size_t digits = 0;
  bool point = false;
  double whole = 0, scale = 1;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    const char16_t c = text[at];
    if (c == u'.' && !point) {
      point = true;
    } else if (c >= u'0' && c <= u'9') {
      ++digits;
      if (point) scale /= 10;
      whole = whole * 10 + (c - u'0');
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  for (const Unit& unit : kUnits) {
    // The whole rest must be a unit, so "5 m" and "1.2.3s" give nothing.
    if (text.substr(at) != unit.name) continue;
    const double milliseconds = whole * scale * unit.milliseconds;
    // Checked before rounding, so "0.6ms" is refused and not rounded up to 1.
    if (milliseconds < 1 || milliseconds > static_cast<double>(kLongestDuration.count())) return std::nullopt;
    return Span(static_cast<Span::rep>(std::llround(milliseconds)));
  }
  return std::nullopt;
}

// 90000 gives "1.5m"; 1250 is no whole number of tenths of a second, so it gives "1250ms".
std::string DurationText(Span span) {
  const long long ms = span.count();
  for (auto unit = std::rbegin(kUnits); unit != std::rend(kUnits); ++unit) {
    const auto size = static_cast<long long>(unit->milliseconds);
    if (ms < size) continue;
    std::string text = std::to_string(ms / size);
    if (ms % size != 0) {
      if (size == 1) break;
      // A fraction only where it is short; else a smaller unit says it whole.
      const long long tenths = ms * 10 / size;
      if (tenths * size != ms * 10) continue;
      text += "." + std::to_string(tenths % 10);
    }
    return text + std::string(unit->name.begin(), unit->name.end());
  }
  return std::to_string(ms) + "ms";
}

}  // namespace ulhost
