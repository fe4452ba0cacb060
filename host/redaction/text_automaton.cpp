#include "host/redaction/text_automaton.h"

#include <algorithm>
#include <map>

namespace ulhost {

// The root's transitions for the units text mostly holds are a table; the
// rest are searched among its edges.
constexpr std::size_t kRootTable = 256;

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
  // A trie first, with its edges in maps, then laid out flat in breadth-first
  // order so that each node's edges sit together, sorted.
  struct TrieNode {
    std::map<char16_t, std::uint32_t> children;
    std::vector<std::uint32_t> ids;
  };
  std::vector<TrieNode> trie(1);
  longest_ = 0;
  for (const Pending& p : pending_) {
    std::uint32_t at = 0;
    for (const char16_t unit : p.pattern) {
      const auto found = trie[at].children.find(unit);
      if (found != trie[at].children.end()) {
        at = found->second;
      } else {
        const auto made = static_cast<std::uint32_t>(trie.size());
        trie[at].children.emplace(unit, made);
        trie.emplace_back();
        at = made;
      }
    }
    if (std::find(trie[at].ids.begin(), trie[at].ids.end(), p.id) == trie[at].ids.end()) trie[at].ids.push_back(p.id);
    longest_ = std::max(longest_, p.pattern.size());
  }

  std::vector<std::uint32_t> order{0}, placed(trie.size(), 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (const auto& [unit, child] : trie[order[i]].children) {
      placed[child] = static_cast<std::uint32_t>(order.size());
      order.push_back(child);
    }
  }
  nodes_.assign(trie.size(), Node{});
  edges_.clear();
  ids_.clear();
  for (std::size_t i = 0; i < order.size(); ++i) {
    const TrieNode& t = trie[order[i]];
    Node& n = nodes_[i];
    n.firstEdge = static_cast<std::uint32_t>(edges_.size());
    n.edgeCount = static_cast<std::uint32_t>(t.children.size());
    for (const auto& [unit, child] : t.children) {
      edges_.push_back({unit, placed[child]});
      nodes_[placed[child]].depth = n.depth + 1;
    }
    n.firstId = static_cast<std::uint32_t>(ids_.size());
    n.idCount = static_cast<std::uint32_t>(t.ids.size());
    ids_.insert(ids_.end(), t.ids.begin(), t.ids.end());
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
      // Most of a text starts no pattern: the root's table alone says so.
      node = unit < kRootTable ? root[unit] : Child(0, unit);
      if (node == 0) continue;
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
