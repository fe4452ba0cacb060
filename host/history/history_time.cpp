/*
 * Converts between milliseconds since 1970 and the ISO text of the files by calendar arithmetic in
 * UTC, without the machine's time zone. IsoUtc and ParseIsoUtc are each other's inverse for years
 * of four digits.
 */
#include "host/history/history_time.h"

#include <chrono>
#include <cstdio>

namespace ulhost::history {
namespace {

using namespace std::chrono;

// Floor division, so that times before 1970 land in the right day too.
WallMs FloorDiv(WallMs value, WallMs by) { return value / by - (value % by < 0 ? 1 : 0); }

// Takes exactly `count` digits, no sign or blank, and refuses to run past the end of the text.
// After a failure `out` may hold part of the number.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  if (at + count > text.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::string IsoUtc(WallMs time) {
  const WallMs days = FloorDiv(time, kDayMs);
  // Never negative thanks to the floor: -1 is day -1 with 86399999 ms left, which prints as
  // 1969-12-31T23:59:59.999Z.
  const WallMs inDay = time - days * kDayMs;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long long>(inDay / kHourMs), static_cast<long long>(inDay / 60'000 % 60),
                static_cast<long long>(inDay / 1000 % 60), static_cast<long long>(inDay % 1000));
  return text;
}

std::optional<WallMs> ParseIsoUtc(std::string_view text) {
  int year, month, day, hour, minute, second, millis = 0;
  // 20 is the length without milliseconds. It is tested before the single characters are read,
  // which keeps those indexes inside the text.
  if (!Digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-' ||
      !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour) || text[13] != ':' ||
      !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second)) {
    return std::nullopt;
  }
  // The Z must be the last character, at 19, or at 23 after a point and exactly three digits.
  std::size_t at = 19;
  if (text[at] == '.') {
    if (!Digits(text, at + 1, 3, millis)) return std::nullopt;
    at += 4;
  }
  if (at + 1 != text.size() || text[at] != 'Z') return std::nullopt;
  const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  // Rejects dates such as February 30 before they are converted, and also a leap second's 60.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const WallMs days = sys_days{date}.time_since_epoch().count();
  return days * kDayMs + hour * kHourMs + minute * 60'000LL + second * 1000LL + millis;
}

WallMs HourStart(WallMs time) { return FloorDiv(time, kHourMs) * kHourMs; }

}  // namespace ulhost::history
