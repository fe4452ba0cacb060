#include "adapter/element_formats.h"

#include <charconv>
#include <cmath>

namespace wifi {

std::u16string MacAddressText(const RecordView& record, std::size_t offset) {
  std::u16string text;
  for (std::size_t i = 0; i < 6; ++i) {
    if (i > 0) text.push_back(u':');
    text.append(HexDigits(record.U8(offset + i), 2));
  }
  return text;
}

std::u16string HexDigits(std::uint32_t value, int digits) {
  std::u16string text(static_cast<std::size_t>(digits), u'0');
  for (int i = digits - 1; i >= 0 && value != 0; --i, value >>= 4) {
    text[static_cast<std::size_t>(i)] = u"0123456789ABCDEF"[value & 0xF];
  }
  return text;
}

std::u16string MilliwattText(std::int32_t dbm) {
  const double milliwatts = std::pow(10.0, dbm / 10.0);
  // to_chars rounds as "%.1f" does but never follows the host's locale. The
  // largest double in fixed notation takes 311 characters.
  char digits[320];
  const auto end = std::to_chars(digits, digits + sizeof digits, milliwatts, std::chars_format::fixed, 1).ptr;
  std::u16string text(digits, end);
  text.append(u" mW");
  return text;
}

}  // namespace wifi
