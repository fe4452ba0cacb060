// Every occurrence of every pattern, found the slow way: the reference the
// one-pass automaton is held against.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "host/redaction/text_automaton.h"

namespace ulhost {

inline std::vector<TextAutomaton::Match> NaiveMatches(const std::vector<std::u16string>& patterns,
                                                      std::u16string_view text) {
  std::vector<TextAutomaton::Match> out;
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    if (patterns[p].empty()) continue;
    for (std::size_t at = text.find(patterns[p]); at != std::u16string_view::npos; at = text.find(patterns[p], at + 1))
      out.push_back({at, at + patterns[p].size(), static_cast<std::uint32_t>(p)});
  }
  return out;
}

inline void SortMatches(std::vector<TextAutomaton::Match>& matches) {
  std::sort(matches.begin(), matches.end(), [](const TextAutomaton::Match& a, const TextAutomaton::Match& b) {
    return std::tie(a.start, a.end, a.id) < std::tie(b.start, b.end, b.id);
  });
}

// The identity fold: each unit stands for itself.
inline const char16_t* IdentityFold() {
  static const std::u16string table = [] {
    std::u16string t(65536, u'\0');
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<char16_t>(i);
    return t;
  }();
  return table.data();
}

}  // namespace ulhost
