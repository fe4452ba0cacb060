#include "host/redaction/text_automaton.h"

#include <algorithm>

namespace ulhost {

// The root's transitions for the units text mostly holds are a table; the
// rest are searched among its edges.
constexpr std::size_t kRootTable = 256;
// The pairs of first units patterns open with, for the units of ASCII.
constexpr std::size_t kPairUnits = 128;
constexpr std::size_t kPairs = kPairUnits * kPairUnits;

TextAutomaton::TextAutomaton() : nodes_(1), root_(kRootTable, 0) {}

void TextAutomaton::Add(std::u16string_view pattern, std::uint32_t id) {
  if (!pattern.empty()) pending_.push_back({std::u16string(pattern), id});
}

std::uint32_t TextAutomaton::Child(std::uint32_t node, char16_t unit) const {
  const Node& n = nodes_[node];
  const auto first = edges_.begin() + n.firstEdge, last = first + n.edgeCount;
  const auto found = std::lower_bound(first, last, unit, [](const Edge& e, char16_t u) { return e.unit < u; });
  return found != last && found->unit == unit ? found->target : 0;
}

void TextAutomaton::Build() {
  // A trie first, from the patterns in sorted order (a stable sort, so that
  // one pattern's ids stay in the order they were added): each pattern
  // shares the path of the one before as far as they agree, so that nothing
  // is looked up and every node's children are made in the order of their
  // units. Then it is laid out flat in breadth-first order so that each
  // node's edges sit together, sorted.
  std::vector<std::uint32_t> sorted(pending_.size());
  for (std::uint32_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return pending_[a].pattern < pending_[b].pattern; });
  struct TrieEdge {
    std::uint32_t parent;
    char16_t unit;
    std::uint32_t child;
  };
  std::vector<TrieEdge> trieEdges;            // in the order they are made
  std::vector<std::uint32_t> trieIds, idsAt;  // each node's ids together, and whose they are
  std::vector<std::uint32_t> path{0};         // the nodes of the pattern before, by depth
  std::uint32_t count = 1;                    // nodes, the root's included
  const std::u16string* previous = nullptr;
  std::size_t run = 0;  // where the ids of the pattern before start
  longest_ = 0;
  pairs_.assign(kPairs, false);
  startsOne_ = false;
  for (const std::uint32_t index : sorted) {
    const Pending& p = pending_[index];
    if (previous && p.pattern == *previous) {
      if (std::find(trieIds.begin() + static_cast<std::ptrdiff_t>(run), trieIds.end(), p.id) == trieIds.end()) {
        trieIds.push_back(p.id);
        idsAt.push_back(path.back());
      }
      continue;
    }
    std::size_t common = 0;
    while (previous && common < p.pattern.size() && common < previous->size() &&
           p.pattern[common] == (*previous)[common])
      ++common;
    path.resize(common + 1);
    for (std::size_t depth = common; depth < p.pattern.size(); ++depth) {
      trieEdges.push_back({path.back(), p.pattern[depth], count});
      path.push_back(count++);
    }
    run = trieIds.size();
    trieIds.push_back(p.id);
    idsAt.push_back(path.back());
    longest_ = std::max(longest_, p.pattern.size());
    if (p.pattern.size() == 1) {
      startsOne_ = true;
    } else if (p.pattern[0] < kPairUnits && p.pattern[1] < kPairUnits) {
      pairs_[p.pattern[0] * kPairUnits + p.pattern[1]] = true;
    }
    previous = &p.pattern;
  }
  // Each node's children together (in the order made, which is their units'),
  // and where its ids are.
  std::vector<std::uint32_t> firstChild(count + 1, 0), children(trieEdges.size());
  for (const TrieEdge& e : trieEdges) ++firstChild[e.parent + 1];
  for (std::uint32_t n = 0; n < count; ++n) firstChild[n + 1] += firstChild[n];
  {
    std::vector<std::uint32_t> next(firstChild.begin(), firstChild.end() - 1);
    for (std::uint32_t e = 0; e < trieEdges.size(); ++e) children[next[trieEdges[e].parent]++] = e;
  }
  std::vector<std::uint32_t> firstIdOf(count, 0), idCountOf(count, 0);
  for (std::uint32_t k = 0; k < trieIds.size(); ++k) {
    if (idCountOf[idsAt[k]]++ == 0) firstIdOf[idsAt[k]] = k;
  }

  std::vector<std::uint32_t> order{0}, placed(count, 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::uint32_t c = firstChild[order[i]]; c < firstChild[order[i] + 1]; ++c) {
      const std::uint32_t child = trieEdges[children[c]].child;
      placed[child] = static_cast<std::uint32_t>(order.size());
      order.push_back(child);
    }
  }
  nodes_.assign(count, Node{});
  edges_.clear();
  edges_.reserve(trieEdges.size());
  ids_.clear();
  ids_.reserve(trieIds.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::uint32_t t = order[i];
    Node& n = nodes_[i];
    n.firstEdge = static_cast<std::uint32_t>(edges_.size());
    n.edgeCount = firstChild[t + 1] - firstChild[t];
    for (std::uint32_t c = firstChild[t]; c < firstChild[t + 1]; ++c) {
      const TrieEdge& e = trieEdges[children[c]];
      edges_.push_back({e.unit, placed[e.child]});
      nodes_[placed[e.child]].depth = n.depth + 1;
    }
    n.firstId = static_cast<std::uint32_t>(ids_.size());
    n.idCount = idCountOf[t];
    ids_.insert(ids_.end(), trieIds.begin() + firstIdOf[t], trieIds.begin() + firstIdOf[t] + idCountOf[t]);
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
    const char16_t unit = fold[text[i]];
    if (node == 0) {
      // Most of a text starts no pattern: the root's table alone says so, or
      // the unit after it, which no pattern that starts so continues (then
      // the root is where the next unit leaves off, as the fail link of a
      // node one unit deep).
      node = unit < kRootTable ? root[unit] : Child(0, unit);
      if (node == 0) continue;
      if (!startsOne_ && unit < kPairUnits && i + 1 < text.size()) {
        const char16_t next = fold[text[i + 1]];
        if (next < kPairUnits && !pairs_[unit * kPairUnits + next]) {
          node = 0;
          continue;
        }
      }
    } else {
      node = Next(node, unit);
    }
    for (std::uint32_t at = nodes_[node].idCount > 0 ? node : nodes_[node].output; at != 0; at = nodes_[at].output) {
      const Node& n = nodes_[at];
      for (std::uint32_t k = 0; k < n.idCount; ++k) out.push_back({i + 1 - n.depth, i + 1, ids_[n.firstId + k]});
    }
  }
}

}  // namespace ulhost
