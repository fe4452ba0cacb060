// The packet counters of "TxRxStats": the totals and one row per data rate.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/reading/report_document.h"

namespace ulhost {

struct PacketPair {
  std::optional<long long> transmitted;
  std::optional<long long> received;
};

struct RatePackets {
  std::optional<long long> rate;  // in the adapter library's unit, Mb/s as it shows them
  PacketPair directed;
  PacketPair nonDirected;
};

struct PacketCounts {
  bool present = false;  // the section is in the report
  PacketPair total;
  PacketPair directed;
  PacketPair nonDirected;
  std::vector<RatePackets> rates;
};

PacketCounts ReadPacketCounts(const XmlElement& adapter);

}  // namespace ulhost
