// UTF-16 to UTF-8 and back, on every platform alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wifi {

// Unpaired surrogates become U+FFFD, as the system's own conversion does.
std::string Utf16ToUtf8(std::u16string_view text);
void AppendUtf8(std::string& out, char32_t point);
// The point's bytes written at `out`, kMostUtf8Bytes at most; returns their
// end. Inline: text escaped a character at a time calls it for each.
inline constexpr std::size_t kMostUtf8Bytes = 4;
inline char* PutUtf8(char* out, char32_t point) {
  if (point < 0x80) {
    *out++ = static_cast<char>(point);
  } else if (point < 0x800) {
    *out++ = static_cast<char>(0xC0 | (point >> 6));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (point >> 12));
    *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (point >> 18));
    *out++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  }
  return out;
}

// Nothing for bytes that are not UTF-8 (a stray or missing continuation
// byte, an overlong form, a surrogate, a point beyond U+10FFFF).
std::optional<std::u16string> DecodeUtf8(std::string_view bytes);
// Every ill-formed sequence becomes U+FFFD, as the system's own conversion
// makes it.
std::u16string Utf8ToUtf16(std::string_view bytes);

}  // namespace wifi
