// Where a unit or a short text next stands in a long text: what the rules
// ask of every text they search, four units at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace ulhost {

// As text.find(unit, at).
inline std::size_t FindUnit(std::u16string_view text, char16_t unit, std::size_t at) {
  constexpr std::uint64_t kOnes = 0x0001000100010001u, kHigh = 0x8000800080008000u;
  const std::uint64_t pattern = kOnes * unit;
  // A word of four units holds `unit` exactly when this finds a unit of
  // zero in it after the XOR.
  for (; at + 4 <= text.size(); at += 4) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    const std::uint64_t x = word ^ pattern;
    if (((x - kOnes) & ~x & kHigh) != 0) break;
  }
  for (; at < text.size(); ++at) {
    if (text[at] == unit) return at;
  }
  return std::u16string_view::npos;
}

// As text.find(needle, at), for a needle that is not empty.
inline std::size_t FindText(std::u16string_view text, std::u16string_view needle, std::size_t at) {
  for (at = FindUnit(text, needle[0], at); at != std::u16string_view::npos; at = FindUnit(text, needle[0], at + 1)) {
    if (text.substr(at, needle.size()) == needle) return at;
  }
  return std::u16string_view::npos;
}

}  // namespace ulhost
