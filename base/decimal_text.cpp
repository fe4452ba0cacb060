#include "base/decimal_text.h"

#include <limits>

namespace wifi {

namespace {
bool IsWhiteSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
}  // namespace

std::int32_t DecimalToInt(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsWhiteSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    magnitude = magnitude * 10 + (text[at] - u'0');
    if (magnitude > limit) {
      magnitude = limit;
      break;
    }
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::u16string UnsignedDecimal(std::uint64_t value) {
  char16_t digits[20];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::u16string text;
  while (count > 0) text.push_back(digits[--count]);
  return text;
}

std::u16string SignedDecimal(std::int64_t value) {
  if (value >= 0) return UnsignedDecimal(static_cast<std::uint64_t>(value));
  // Negating in unsigned arithmetic keeps the most negative value exact.
  return u"-" + UnsignedDecimal(0 - static_cast<std::uint64_t>(value));
}

}  // namespace wifi
