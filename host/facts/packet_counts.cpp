#include "host/facts/packet_counts.h"

namespace ulhost {
namespace {

PacketPair Pair(const XmlElement* holder, std::u16string_view name) {
  const XmlElement* group = holder ? holder->Child(name) : nullptr;
  if (group == nullptr) return {};
  return {Integer(group->ChildText(u"Transmit")), Integer(group->ChildText(u"Receive"))};
}

}  // namespace

PacketCounts ReadPacketCounts(const XmlElement& adapter) {
  PacketCounts counts;
  const XmlElement* stats = adapter.Child(u"TxRxStats");
  if (stats == nullptr) return counts;
  counts.present = true;
  counts.total = Pair(stats, u"TotalPackets");
  counts.directed = Pair(stats, u"Directed");
  counts.nonDirected = Pair(stats, u"Non-Directed");
  for (const XmlElement* group : stats->Children(u"Rate")) {
    counts.rates.push_back({Integer(group->ChildText(u"Rate")), Pair(group, u"Directed"),
                            Pair(group, u"Non-Directed")});
  }
  return counts;
}

}  // namespace ulhost
