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
#include <cstdint>

#include "registry_xml/ascii_case.h"

namespace wifi {

namespace {

bool NameLess(const RegistryValueRecord& a, const RegistryValueRecord& b) {
  return CompareNoCase(a.name, b.name) < 0;
}

}  // namespace

void OrderValueRecords(std::vector<RegistryValueRecord>& records) {
  // Each record's group: the number of "(Default)" records before it, or
  // for a name sorting after "(default)", the last group. A "(Default)"
  // record closes its group.
  struct Place {
    std::uint32_t group;
    bool isDefault;
  };
  std::vector<Place> places(records.size());
  std::uint32_t defaults = 0;
  for (std::size_t at = 0; at < records.size(); ++at) {
    const int order = CompareNoCase(records[at].name, kDefaultValueName);
    places[at] = {order == 0 ? defaults++ : order < 0 ? defaults : UINT32_MAX, order == 0};
  }
  for (Place& place : places) place.group = std::min(place.group, defaults);

  std::vector<std::uint32_t> sequence(records.size());
  for (std::size_t at = 0; at < sequence.size(); ++at) sequence[at] = static_cast<std::uint32_t>(at);
  std::stable_sort(sequence.begin(), sequence.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (places[a].group != places[b].group) return places[a].group < places[b].group;
    if (places[a].isDefault != places[b].isDefault) return places[b].isDefault;
    return NameLess(records[a], records[b]);
  });

  std::vector<RegistryValueRecord> ordered;
  ordered.reserve(records.size());
  for (std::uint32_t at : sequence) ordered.push_back(std::move(records[at]));
  records = std::move(ordered);
}

}  // namespace wifi
