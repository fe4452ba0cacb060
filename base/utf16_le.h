// UTF-16 text in little-endian bytes, as registry values, configuration
// files and exported files hold it, whatever the machine's own byte order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wifi {

// The data's 16-bit units; a last odd byte is no character and is left out.
std::u16string DecodeUtf16Le(std::span<const std::uint8_t> bytes);
inline std::u16string DecodeUtf16Le(std::string_view bytes) {
  return DecodeUtf16Le(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The units up to the first zero unit, or all of them when there is none,
// appended to `out`.
void AppendUtf16LeUpToZero(std::span<const std::uint8_t> bytes, std::u16string& out);

}  // namespace wifi
