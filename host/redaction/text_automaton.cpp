#include "host/redaction/text_automaton.h"

#include <algorithm>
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

void TextAutomaton::Add(std::u16string pattern, std::uint32_t id) {
  if (!pattern.empty()) pending_.push_back({std::move(pattern), id});
}

std::uint32_t TextAutomaton::Child(std::uint32_t node, char16_t unit) const {
  const Node& n = nodes_[node];
  // Past the first units most nodes have one child.
  if (n.edgeCount == 1) return edges_[n.firstEdge].unit == unit ? edges_[n.firstEdge].target : 0;
  const auto first = edges_.begin() + n.firstEdge, last = first + n.edgeCount;
  const auto found = std::lower_bound(first, last, unit, [](const Edge& e, char16_t u) { return e.unit < u; });
  return found != last && found->unit == unit ? found->target : 0;
}

void TextAutomaton::Build() {
  // A trie first, its nodes' children in lists of siblings and its ids in
  // lists of their own, all in flat arrays: nothing is allocated per node.
  // Then it is laid out flat in breadth-first order so that each node's
  // edges sit together, sorted.
  struct TrieNode {
    std::uint32_t firstChild = 0, nextSibling = 0;  // 0: none (the root is no one's child)
    char16_t unit = 0;                              // on the edge into it
    std::uint32_t firstId = 0, lastId = 0;          // into trieIds, 1 past: 0 for none
  };
  struct TrieId {
    std::uint32_t id, next;  // next: 1 past, 0 for none
  };
  std::vector<TrieNode> trie(1);
  std::vector<TrieId> trieIds;
  // The root has the most children: its units straight to them.
  std::vector<std::uint32_t> rootChild(65536, 0);
  longest_ = 0;
  pairs_.assign(kPairs, false);
  startsOne_ = false;
  for (const Pending& p : pending_) {
    std::uint32_t at = 0;
    for (const char16_t unit : p.pattern) {
      std::uint32_t child = at == 0 ? rootChild[unit] : trie[at].firstChild;
      if (at != 0) {
        while (child != 0 && trie[child].unit != unit) child = trie[child].nextSibling;
      }
      if (child == 0) {
        child = static_cast<std::uint32_t>(trie.size());
        trie.push_back({0, trie[at].firstChild, unit, 0, 0});
        trie[at].firstChild = child;
        if (at == 0) rootChild[unit] = child;
      }
      at = child;
    }
    bool known = false;
    for (std::uint32_t k = trie[at].firstId; k != 0 && !known; k = trieIds[k - 1].next)
      known = trieIds[k - 1].id == p.id;
    if (!known) {
      trieIds.push_back({p.id, 0});
      const auto made = static_cast<std::uint32_t>(trieIds.size());
      if (trie[at].lastId != 0) {
        trieIds[trie[at].lastId - 1].next = made;
      } else {
        trie[at].firstId = made;
      }
      trie[at].lastId = made;
    }
    longest_ = std::max(longest_, p.pattern.size());
    if (p.pattern.size() == 1) {
      startsOne_ = true;
    } else if (p.pattern[0] < kPairUnits && p.pattern[1] < kPairUnits) {
      pairs_[p.pattern[0] * kPairUnits + p.pattern[1]] = true;
    }
  }
  rootChild = {};

  // Each node's children by their units.
  const auto count = static_cast<std::uint32_t>(trie.size());
  std::vector<std::uint32_t> firstChild(count + 1, 0), children;
  children.reserve(count);
  for (std::uint32_t n = 0; n < count; ++n) {
    firstChild[n] = static_cast<std::uint32_t>(children.size());
    for (std::uint32_t c = trie[n].firstChild; c != 0; c = trie[c].nextSibling) children.push_back(c);
    std::sort(children.begin() + firstChild[n], children.end(),
              [&](std::uint32_t a, std::uint32_t b) { return trie[a].unit < trie[b].unit; });
  }
  firstChild[count] = static_cast<std::uint32_t>(children.size());

  std::vector<std::uint32_t> order{0}, placed(count, 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::uint32_t c = firstChild[order[i]]; c < firstChild[order[i] + 1]; ++c) {
      placed[children[c]] = static_cast<std::uint32_t>(order.size());
      order.push_back(children[c]);
    }
  }
  nodes_.assign(count, Node{});
  edges_.clear();
  edges_.reserve(children.size());
  ids_.clear();
  ids_.reserve(trieIds.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::uint32_t t = order[i];
    Node& n = nodes_[i];
    n.firstEdge = static_cast<std::uint32_t>(edges_.size());
    n.edgeCount = firstChild[t + 1] - firstChild[t];
    for (std::uint32_t c = firstChild[t]; c < firstChild[t + 1]; ++c) {
      edges_.push_back({trie[children[c]].unit, placed[children[c]]});
      nodes_[placed[children[c]]].depth = n.depth + 1;
    }
    n.firstId = static_cast<std::uint32_t>(ids_.size());
    for (std::uint32_t k = trie[t].firstId; k != 0; k = trieIds[k - 1].next) ids_.push_back(trieIds[k - 1].id);
    n.idCount = static_cast<std::uint32_t>(ids_.size()) - n.firstId;
  }

  // Fail links in breadth-first order: a node's is reached from its parent's.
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
  pending_.clear();
  pending_.shrink_to_fit();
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
