// Every place where any of many texts occurs, found in one pass over the
// text however many there are (Aho-Corasick).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ulhost {

class TextAutomaton {
 public:
  struct Match {
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint32_t id = 0;
  };

  TextAutomaton();

  // A pattern and the caller's id for it; one pattern may carry several ids.
  // Empty patterns are not looked for. Build() makes the automaton of the
  // patterns added since the last one.
  void Add(std::u16string_view pattern, std::uint32_t id);
  void Build();
  bool empty() const { return ids_.empty(); }
  std::size_t longest() const { return longest_; }

  // Appends every occurrence of every pattern in `text`, each unit mapped
  // through `fold` (65536 entries) first, in the order their ends are met.
  void Find(std::u16string_view text, const char16_t* fold, std::vector<Match>& out) const;

 private:
  struct Node {
    std::uint32_t firstEdge = 0;  // into edges_, sorted by unit
    std::uint32_t edgeCount = 0;
    std::uint32_t fail = 0;
    std::uint32_t output = 0;   // the nearest node on the fail chain that ends patterns, 0 for none
    std::uint32_t firstId = 0;  // into ids_
    std::uint32_t idCount = 0;
    std::uint32_t depth = 0;
  };
  struct Edge {
    char16_t unit;
    std::uint32_t target;
  };
  struct Pattern {
    std::uint32_t offset, length;  // into units_
    std::uint32_t id;
  };

  std::uint32_t Next(std::uint32_t node, char16_t unit) const;
  std::uint32_t Child(std::uint32_t node, char16_t unit) const;

  // The patterns added, all in one buffer: a pattern is no heap block of
  // its own.
  std::u16string units_;
  std::vector<Pattern> patterns_;
  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<std::uint32_t> ids_;
  std::vector<std::uint32_t> root_;  // the root's transitions for the first units
  std::vector<bool> pairs_;          // whether a pattern opens with the two units, for ASCII
  bool startsOne_ = false;           // a pattern of one unit, which the pairs cannot tell
  std::size_t longest_ = 0;
};

}  // namespace ulhost
