#include "host/redaction/text_automaton.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "host/redaction/unit_search.h"

namespace ulhost {

// The root's transitions for the units text mostly holds are a table; the
// rest are searched among its edges.
constexpr std::size_t kRootTable = 256;
// The pairs of first units patterns open with, for the units of ASCII.
constexpr std::size_t kPairUnits = 128;
constexpr std::size_t kPairs = kPairUnits * kPairUnits;
// Shorter texts are not worth asking which units open patterns.
constexpr std::size_t kScannedText = 256;

namespace {

// Most of a text opens no pattern, and the few pairs of ASCII units that
// patterns open with say so: a long text is passed over a block of units at
// a time up to the next place that may open one, as the fold maps the
// units. A unit past ASCII may fold into ASCII, and is always looked at.
class OpeningScan {
 public:
  // Whether the units that open patterns are few enough for the scan to pay.
  // `opens`: whether a folded unit opens a pattern; `pairs`: whether two
  // folded ASCII units do, asked only when `paired`.
  template <typename Opens, typename Pairs>
  bool Make(const char16_t* fold, Opens opens, bool paired, Pairs pairs) {
    const auto opensAt = [&](unsigned c) { return opens(fold[c]); };
    if (opensAt(0)) return false;
    // A letter stands for both its cases where both do the same.
    const auto sameFirst = [&](unsigned c) { return opensAt(c) && fold[c] == fold[c ^ 0x20]; };
    for (unsigned first = 1; first < 128; ++first) {
      if (!opensAt(first) || IsSmallOfBoth(first, sameFirst)) continue;
      Opening opening{ClassOf(first, sameFirst)};
      if (classes_.size() > kMostClasses) return false;
      const auto follows = [&](unsigned c) { return fold[c] >= 128 || pairs(fold[first], fold[c]); };
      opening.any = !paired || fold[first] >= 128 || follows(0);
      for (unsigned second = 1; second < 128 && !opening.any; ++second) {
        if (!follows(second) || IsSmallOfBoth(second, follows)) continue;
        opening.seconds |= std::uint32_t{1} << ClassOf(second, follows);
        if (classes_.size() > kMostClasses) return false;
      }
      openings_.push_back(opening);
    }
    return true;
  }

  // The first unit from `at` on that may open a pattern, or the text's end.
  std::size_t Next(std::u16string_view text, std::size_t at) {
    while (at < text.size()) {
      if (at < blockAt_ || at >= blockAt_ + UnitBlock::kUnits) Mark(text, at);
      if (const std::uint64_t ahead = mask_ >> (at - blockAt_); ahead != 0)
        return at + static_cast<std::size_t>(__builtin_ctzll(ahead));
      at = blockAt_ + UnitBlock::kUnits;
    }
    return text.size();
  }

 private:
  static constexpr unsigned kMostClasses = 24;
  struct UnitClass {
    char c;
    bool eitherCase;
  };
  struct Opening {
    unsigned unit;              // into classes_
    bool any = false;           // whatever follows it
    std::uint32_t seconds = 0;  // the classes that may follow it
  };

  static bool IsLetter(unsigned c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
  // A small letter whose capital `both` holds as well: the capital's class
  // stands for it.
  template <typename Both>
  static bool IsSmallOfBoth(unsigned c, Both both) {
    return IsLetter(c) && (c & 0x20) != 0 && both(c) && both(c ^ 0x20);
  }
  template <typename Both>
  unsigned ClassOf(unsigned c, Both both) {
    const bool either = IsLetter(c) && both(c) && both(c ^ 0x20);
    const UnitClass unit{static_cast<char>(either ? c | 0x20 : c), either};
    for (unsigned k = 0; k < classes_.size(); ++k)
      if (classes_[k].c == unit.c && classes_[k].eitherCase == unit.eitherCase) return k;
    classes_.push_back(unit);
    return static_cast<unsigned>(classes_.size() - 1);
  }

  void Mark(std::u16string_view text, std::size_t at) {
    const UnitBlock block(text, at);
    std::uint64_t units[kMostClasses];
    for (std::size_t k = 0; k < classes_.size(); ++k)
      units[k] = classes_[k].eitherCase ? block.EqualIgnoringCase(classes_[k].c) : block.Equal(classes_[k].c);
    const std::uint64_t wide = block.Wide();
    std::uint64_t mask = wide, first = 0;
    for (const Opening& opening : openings_) {
      const std::uint64_t here = units[opening.unit];
      first |= here;
      std::uint64_t next = wide;
      for (std::uint32_t s = opening.seconds; s != 0; s &= s - 1) next |= units[__builtin_ctz(s)];
      mask |= opening.any ? here : here & next >> 1;
    }
    // What follows the block's last unit, or the text's, is not in the block.
    std::uint64_t edge = std::uint64_t{1} << 63;
    if (text.size() - at <= UnitBlock::kUnits) edge |= std::uint64_t{1} << (text.size() - at - 1);
    blockAt_ = at;
    mask_ = mask | (first & edge);
  }

  std::vector<UnitClass> classes_;
  std::vector<Opening> openings_;
  std::size_t blockAt_ = std::u16string_view::npos;
  std::uint64_t mask_ = 0;
};

}  // namespace

TextAutomaton::TextAutomaton() : nodes_(1), root_(kRootTable, 0) {}

void TextAutomaton::Add(std::u16string_view pattern, std::uint32_t id) {
  if (pattern.empty()) return;
  patterns_.push_back({static_cast<std::uint32_t>(units_.size()), static_cast<std::uint32_t>(pattern.size()), id});
  units_ += pattern;
}

std::uint32_t TextAutomaton::Child(std::uint32_t node, char16_t unit) const {
  const Node& n = nodes_[node];
  // Past the first units most nodes have one child.
  if (n.edgeCount == 1) return edges_[n.firstEdge].unit == unit ? edges_[n.firstEdge].target : 0;
  const auto first = edges_.begin() + n.firstEdge, last = first + n.edgeCount;
  const auto found = std::lower_bound(first, last, unit, [](const Edge& e, char16_t u) { return e.unit < u; });
  return found != last && found->unit == unit ? found->target : 0;
}

namespace {

// Patterns by the unit each holds at the depth being sorted (`unit`), in a
// stable order, so that the patterns of each group stay in the order they
// were added: a byte of the unit at a time.
template <typename Keyed>
void SortByUnit(std::vector<Keyed>& keyed, std::vector<Keyed>& spare) {
  constexpr std::size_t kFewest = 32;
  if (keyed.size() < kFewest) {
    for (std::size_t i = 1; i < keyed.size(); ++i) {
      const Keyed k = keyed[i];
      std::size_t j = i;
      for (; j > 0 && keyed[j - 1].unit > k.unit; --j) keyed[j] = keyed[j - 1];
      keyed[j] = k;
    }
    return;
  }
  // A byte all the units share (the high one of ASCII, say) is not sorted by.
  std::uint32_t any = 0, all = 0xFFFF;
  for (const Keyed& k : keyed) any |= k.unit, all &= k.unit;
  spare.resize(keyed.size());
  for (const unsigned shift : {0u, 8u}) {
    if ((((any ^ all) >> shift) & 0xFF) == 0) continue;
    std::array<std::uint32_t, 257> at{};
    for (const Keyed& k : keyed) ++at[((k.unit >> shift) & 0xFF) + 1];
    for (std::size_t b = 1; b < at.size(); ++b) at[b] += at[b - 1];
    for (const Keyed& k : keyed) spare[at[(k.unit >> shift) & 0xFF]++] = k;
    keyed.swap(spare);
  }
}

}  // namespace

void TextAutomaton::Build() {
  // The patterns are sorted depth-first by their units, a depth at a time
  // (a radix sort), and each group of them that shares a prefix is a node,
  // whose children are made all at once: each node's edges sit together,
  // sorted, with no trie in between. A pattern that is alone in its group
  // is its own chain of nodes. The nodes are kept by depth, so that the fail
  // links can be made from the shallow ones to the deep ones.
  struct Made {
    char16_t unit = 0;             // on the edge into it
    std::uint32_t firstChild = 0;  // by index one level deeper
    std::uint32_t childCount = 0;
    std::uint32_t firstId = 0, idCount = 0;  // into ids_
  };
  struct Group {
    std::uint32_t depth, node;  // node by index at its depth
    std::uint32_t begin, end;   // into patterns_
  };
  struct Keyed {
    Pattern pattern;
    std::uint32_t unit;  // at the depth sorted by, widened: a record of four words copies whole
  };
  longest_ = 0;
  pairs_.assign(kPairs, false);
  startsOne_ = false;
  for (const Pattern& p : patterns_) {
    longest_ = std::max<std::size_t>(longest_, p.length);
    const char16_t first = units_[p.offset];
    if (p.length == 1) {
      startsOne_ = true;
    } else if (const char16_t second = units_[p.offset + 1]; first < kPairUnits && second < kPairUnits) {
      pairs_[first * kPairUnits + second] = true;
    }
  }
  ids_.clear();
  std::vector<std::vector<Made>> levels(1, std::vector<Made>(1));
  const auto child = [&](std::uint32_t depth, std::uint32_t node, char16_t unit) {
    if (levels.size() == depth + 1) levels.emplace_back();
    std::vector<Made>& next = levels[depth + 1];
    if (levels[depth][node].childCount++ == 0) levels[depth][node].firstChild = static_cast<std::uint32_t>(next.size());
    next.push_back({unit});
    return static_cast<std::uint32_t>(next.size() - 1);
  };
  std::vector<Keyed> keyed, spare;
  std::vector<Group> groups;
  if (!patterns_.empty()) groups.push_back({0, 0, 0, static_cast<std::uint32_t>(patterns_.size())});
  while (!groups.empty()) {
    const Group g = groups.back();
    groups.pop_back();
    // The units all the group's patterns share from here on are a chain of
    // nodes, found a pattern at a time, unit after unit: a pattern alone is
    // all chain.
    const Pattern& first = patterns_[g.begin];
    std::uint32_t shared = first.length - g.depth;
    for (std::uint32_t k = g.begin + 1; k < g.end && shared > 0; ++k) {
      const Pattern& p = patterns_[k];
      const std::uint32_t most = std::min(shared, p.length - g.depth);
      std::uint32_t same = 0;
      while (same < most && units_[p.offset + g.depth + same] == units_[first.offset + g.depth + same]) ++same;
      shared = same;
    }
    std::uint32_t depth = g.depth, node = g.node;
    for (; shared > 0; --shared, ++depth) node = child(depth, node, units_[first.offset + depth]);
    // The patterns that end here give the node their ids, in the order they
    // were added; the rest go on by their next unit.
    const auto firstId = static_cast<std::uint32_t>(ids_.size());
    keyed.clear();
    for (std::uint32_t k = g.begin; k < g.end; ++k) {
      const Pattern& p = patterns_[k];
      if (p.length > depth) {
        keyed.push_back({p, units_[p.offset + depth]});
      } else if (std::find(ids_.begin() + firstId, ids_.end(), p.id) == ids_.end()) {
        ids_.push_back(p.id);
      }
    }
    levels[depth][node].firstId = firstId;
    levels[depth][node].idCount = static_cast<std::uint32_t>(ids_.size()) - firstId;
    SortByUnit(keyed, spare);
    for (std::size_t k = 0; k < keyed.size();) {
      const auto begin = static_cast<std::uint32_t>(g.begin + k);
      const auto unit = static_cast<char16_t>(keyed[k].unit);
      for (; k < keyed.size() && keyed[k].unit == unit; ++k) patterns_[g.begin + k] = keyed[k].pattern;
      groups.push_back({depth + 1, child(depth, node, unit), begin, static_cast<std::uint32_t>(g.begin + k)});
    }
  }
  // The patterns are in the nodes now: their buffers are given back, which
  // `= {}` would keep.
  units_.clear();
  units_.shrink_to_fit();
  patterns_.clear();
  patterns_.shrink_to_fit();

  std::vector<std::uint32_t> start(levels.size() + 1, 0);
  for (std::size_t d = 0; d < levels.size(); ++d)
    start[d + 1] = start[d] + static_cast<std::uint32_t>(levels[d].size());
  nodes_.assign(start.back(), Node{});
  edges_.assign(start.back() - 1, Edge{});
  for (std::uint32_t d = 0; d < levels.size(); ++d) {
    for (std::uint32_t k = 0; k < levels[d].size(); ++k) {
      const Made& m = levels[d][k];
      const std::uint32_t i = start[d] + k;
      nodes_[i] = {m.childCount > 0 ? start[d + 1] + m.firstChild - 1 : 0, m.childCount, 0, 0, m.firstId, m.idCount, d};
      if (i > 0) edges_[i - 1] = {m.unit, i};
    }
    std::vector<Made>().swap(levels[d]);
  }

  // Fail links a depth at a time: a node's is reached from its parent's.
  std::fill(root_.begin(), root_.end(), 0);
  for (std::uint32_t e = nodes_[0].firstEdge; e < nodes_[0].firstEdge + nodes_[0].edgeCount; ++e) {
    if (edges_[e].unit < kRootTable) root_[edges_[e].unit] = edges_[e].target;
  }
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node parent = nodes_[i];
    for (std::uint32_t e = parent.firstEdge; e < parent.firstEdge + parent.edgeCount; ++e) {
      const std::uint32_t child = edges_[e].target;
      std::uint32_t fail = 0;
      if (i != 0) fail = Next(parent.fail, edges_[e].unit);
      nodes_[child].fail = fail;
      nodes_[child].output = nodes_[fail].idCount > 0 ? fail : nodes_[fail].output;
    }
  }
}

std::uint32_t TextAutomaton::Next(std::uint32_t node, char16_t unit) const {
  while (node != 0) {
    if (const std::uint32_t child = Child(node, unit)) return child;
    node = nodes_[node].fail;
  }
  return unit < kRootTable ? root_[unit] : Child(0, unit);
}

void TextAutomaton::Find(std::u16string_view text, const char16_t* fold, std::vector<Match>& out) const {
  if (ids_.empty()) return;
  std::uint32_t node = 0;
  const std::uint32_t* const root = root_.data();
  OpeningScan scan;
  const bool scanned =
      text.size() >= kScannedText &&
      scan.Make(
          fold, [&](char16_t unit) { return (unit < kRootTable ? root[unit] : Child(0, unit)) != 0; }, !startsOne_,
          [&](char16_t first, char16_t second) { return pairs_[first * kPairUnits + second]; });
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit;
    if (node == 0) {
      // Most of a text starts no pattern: the scan passes over what cannot,
      // the root's table says so, or the unit after it, which no pattern
      // that starts so continues (then the root is where the next unit
      // leaves off, as the fail link of a node one unit deep).
      for (;;) {
        if (scanned && (i = scan.Next(text, i)) == text.size()) return;
        unit = fold[text[i]];
        node = unit < kRootTable ? root[unit] : Child(0, unit);
        if (node != 0) break;
        if (++i == text.size()) return;
      }
      if (!startsOne_ && unit < kPairUnits && i + 1 < text.size()) {
        const char16_t next = fold[text[i + 1]];
        if (next < kPairUnits && !pairs_[unit * kPairUnits + next]) {
          node = 0;
          continue;
        }
      }
    } else {
      unit = fold[text[i]];
      node = Next(node, unit);
    }
    for (std::uint32_t at = nodes_[node].idCount > 0 ? node : nodes_[node].output; at != 0; at = nodes_[at].output) {
      const Node& n = nodes_[at];
      for (std::uint32_t k = 0; k < n.idCount; ++k) out.push_back({i + 1 - n.depth, i + 1, ids_[n.firstId + k]});
    }
  }
}

}  // namespace ulhost
