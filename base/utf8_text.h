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
// end.
inline constexpr std::size_t kMostUtf8Bytes = 4;
char* PutUtf8(char* out, char32_t point);

// Nothing for bytes that are not UTF-8 (a stray or missing continuation
// byte, an overlong form, a surrogate, a point beyond U+10FFFF).
std::optional<std::u16string> DecodeUtf8(std::string_view bytes);
// Every ill-formed sequence becomes U+FFFD, as the system's own conversion
// makes it.
std::u16string Utf8ToUtf16(std::string_view bytes);

}  // namespace wifi
