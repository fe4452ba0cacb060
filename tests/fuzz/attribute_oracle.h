// What every attribute value of the registry export must be: UTF-8 of
// characters that XML 1.0 can carry, no raw double quote, "<", tab or line
// end, and every "&" the start of one of the entities or character
// references the export writes.
#pragma once

#include <string>

#include "base/xml_characters.h"

namespace wifi::fuzz {

// The checks' own comparisons are nothing for libFuzzer to chase; left
// uninstrumented they cost the run nothing.
#define WIFI_FUZZ_ORACLE __attribute__((no_sanitize("coverage")))

// Strict UTF-8: the shortest form of each code point, no surrogates and
// nothing above U+10FFFF.
WIFI_FUZZ_ORACLE inline bool IsWellFormedUtf8(const std::string& text, bool xmlCharactersOnly) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : (lead >> 4) == 0xE           ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || at + length > text.size()) return false;
    char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t next = 1; next < length; ++next) {
      const auto unit = static_cast<unsigned char>(text[at + next]);
      if ((unit & 0xC0) != 0x80) return false;
      point = (point << 6) | (unit & 0x3F);
    }
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kShortest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    if (xmlCharactersOnly && !IsXmlCharacter(point)) return false;
    at += length;
  }
  return true;
}

WIFI_FUZZ_ORACLE inline bool IsAttributeText(const std::string& text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '"' || text[at] == '<' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r') return false;
    if (text[at] != '&') continue;
    bool known = false;
    for (const char* reference : {"&amp;", "&quot;", "&lt;", "&#9;", "&#10;", "&#13;"}) {
      known = known || text.compare(at, std::char_traits<char>::length(reference), reference) == 0;
    }
    if (!known) return false;
  }
  return IsWellFormedUtf8(text, true);
}

}  // namespace wifi::fuzz
