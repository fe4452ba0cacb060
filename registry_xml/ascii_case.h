// Registry names compared as the C runtime's case-insensitive comparison
// does: ASCII letters fold to lower case, every other byte stays as it is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace wifi {

// Negative, zero or positive.
inline int CompareNoCase(std::string_view a, std::string_view b) {
  const auto folded = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : int{byte};
  };
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t at = 0; at < common; ++at) {
    const int difference = folded(a[at]) - folded(b[at]);
    if (difference != 0) return difference;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace wifi
