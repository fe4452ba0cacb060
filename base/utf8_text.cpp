#include "base/utf8_text.h"

#include <cstdint>
#include <type_traits>

#include "base/code_points.h"

namespace wifi {

namespace {

// The code point whose sequence starts at `at`, which moves past it. An
// ill-formed sequence gives nothing and moves past its lead byte and the
// continuation bytes that belonged to it.
std::optional<char32_t> NextUtf8Point(std::string_view bytes, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(bytes[at++]);
  const std::size_t length = lead < 0x80             ? 1
                             : (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
  if (length == 0) return std::nullopt;
  std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (at >= bytes.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(bytes[at]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = code << 6 | (next & 0x3F);
    ++at;
  }
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return code;
}

// Where the run of ASCII from `at` ends: most text is ASCII, and a run of it
// is the same units in either form, copied without decoding.
template <typename Unit>
std::size_t AsciiEnd(std::basic_string_view<Unit> text, std::size_t at) {
  while (at < text.size() && static_cast<std::make_unsigned_t<Unit>>(text[at]) < 0x80) ++at;
  return at;
}

template <typename To, typename From>
void AppendAscii(std::basic_string<To>& out, std::basic_string_view<From> run) {
  const std::size_t old = out.size();
  out.resize(old + run.size());
  for (std::size_t k = 0; k < run.size(); ++k) out[old + k] = static_cast<To>(run[k]);
}

}  // namespace

void AppendUtf8(std::string& out, char32_t point) {
  char bytes[kMostUtf8Bytes];
  out.append(bytes, PutUtf8(bytes, point));
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t end = AsciiEnd(text, at); end != at) {
      AppendAscii(out, text.substr(at, end - at));
      at = end;
      continue;
    }
    AppendUtf8(out, NextCodePoint(text, at));
  }
  return out;
}

std::optional<std::u16string> DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    if (const std::size_t end = AsciiEnd(bytes, at); end != at) {
      AppendAscii(out, bytes.substr(at, end - at));
      at = end;
      continue;
    }
    const auto point = NextUtf8Point(bytes, at);
    if (!point) return std::nullopt;
    AppendUtf16(out, *point);
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    if (const std::size_t end = AsciiEnd(bytes, at); end != at) {
      AppendAscii(out, bytes.substr(at, end - at));
      at = end;
      continue;
    }
    AppendUtf16(out, NextUtf8Point(bytes, at).value_or(kReplacementCharacter));
  }
  return out;
}

}  // namespace wifi
