// The order is the fixed point of an exchange scan over adjacent pairs that
// never exchanges a pair led by "(Default)". In that scan a "(Default)"
// record moves only towards the front and only over names sorting after it,
// and a name sorting before it never passes it. So the "(Default)" records
// keep their order and cut the list into groups: each name sorting before
// "(default)" stays in its group, every name sorting after it ends up in the
// last group, and each group ends up sorted with equal names in their old
// order. Building that directly takes O(n log n) instead of the scan's cubic
// time.
#include "registry_xml/value_order.h"

#include <algorithm>
#include <string_view>

namespace wifi {

namespace {

unsigned char Folded(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Negative, zero or positive, as the C runtime's case-insensitive comparison.
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t at = 0; at < common; ++at) {
    const int difference = Folded(a[at]) - Folded(b[at]);
    if (difference != 0) return difference;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool NameLess(const RegistryValueRecord& a, const RegistryValueRecord& b) {
  return CompareNoCase(a.name, b.name) < 0;
}

}  // namespace

void OrderValueRecords(std::vector<RegistryValueRecord>& records) {
  std::vector<std::vector<RegistryValueRecord>> groups(1);
  std::vector<RegistryValueRecord> defaults;
  std::vector<RegistryValueRecord> after;
  for (auto& record : records) {
    const int order = CompareNoCase(record.name, kDefaultValueName);
    if (order == 0) {
      defaults.push_back(std::move(record));
      groups.emplace_back();
    } else if (order > 0) {
      after.push_back(std::move(record));
    } else {
      groups.back().push_back(std::move(record));
    }
  }
  groups.back().insert(groups.back().end(), std::make_move_iterator(after.begin()),
                       std::make_move_iterator(after.end()));

  records.clear();
  for (std::size_t group = 0; group < groups.size(); ++group) {
    std::stable_sort(groups[group].begin(), groups[group].end(), NameLess);
    records.insert(records.end(), std::make_move_iterator(groups[group].begin()),
                   std::make_move_iterator(groups[group].end()));
    if (group < defaults.size()) records.push_back(std::move(defaults[group]));
  }
}

}  // namespace wifi
