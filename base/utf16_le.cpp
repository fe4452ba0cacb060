#include "base/utf16_le.h"

namespace wifi {

std::u16string DecodeUtf16Le(std::span<const std::uint8_t> bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t at = 0; at < units.size(); ++at) {
    units[at] = static_cast<char16_t>(bytes[2 * at] | (bytes[2 * at + 1] << 8));
  }
  return units;
}

void AppendUtf16LeUpToZero(std::span<const std::uint8_t> bytes, std::u16string& out) {
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto unit = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
    if (unit == 0) return;
    out.push_back(unit);
  }
}

}  // namespace wifi
