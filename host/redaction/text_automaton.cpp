#include "host/redaction/text_automaton.h"

#include <algorithm>
#include <utility>

namespace ulhost {

// The root's transitions for the units text mostly holds are a table; the
// rest are searched among its edges.
constexpr std::size_t kRootTable = 256;
// The pairs of first units patterns open with, for the units of ASCII.
constexpr std::size_t kPairUnits = 128;
constexpr std::size_t kPairs = kPairUnits * kPairUnits;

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
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit;
    if (node == 0) {
      // Most of a text starts no pattern: the root's table alone says so, or
      // the unit after it, which no pattern that starts so continues (then
      // the root is where the next unit leaves off, as the fail link of a
      // node one unit deep).
      for (;;) {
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
