// A stand-in for the bundle's keyed hash in the tests: the message's bytes
// folded, so that different addresses get different pseudonyms and equal
// ones equal.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ulhost {

inline std::array<std::uint8_t, 32> FoldedHash(std::string_view message) {
  std::array<std::uint8_t, 32> digest{};
  std::uint32_t state = 2166136261u;
  for (const char c : message) state = (state ^ static_cast<std::uint8_t>(c)) * 16777619u;
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(state >> (8 * (i % 4)) ^ i);
  return digest;
}

}  // namespace ulhost
