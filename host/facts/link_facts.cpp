#include "host/facts/link_facts.h"

namespace ulhost {
namespace {

std::optional<bool> Switch(const XmlElement* section, std::u16string_view name) {
  if (section == nullptr) return std::nullopt;
  const auto value = Integer(section->ChildText(name));
  if (!value) return std::nullopt;
  return *value != 0;
}

std::optional<long long> Figure(const XmlElement* section, std::u16string_view name) {
  return section ? Integer(section->ChildText(name)) : std::nullopt;
}

long long Distance(long long a, long long b) { return a > b ? a - b : b - a; }

std::optional<ConnectedNetwork> Connected(const XmlElement& adapter, const LinkFacts& facts) {
  const XmlElement* scan = adapter.Child(u"ScanList");
  if (scan == nullptr || !facts.profileSsid || facts.associated == false) return std::nullopt;
  const XmlElement* best = nullptr;
  std::optional<long long> bestRssi;
  for (const XmlElement* entry : scan->Children(u"ScanList")) {
    if (entry->ChildText(u"SSID") != *facts.profileSsid) continue;
    const auto rssi = Integer(entry->ChildText(u"RSSI"));
    // Without the adapter's own RSSI the strongest entry stands in; an entry
    // without a reading is taken only when no entry has one.
    const bool better =
        best == nullptr || (rssi && !bestRssi) ||
        (rssi && bestRssi &&
         (facts.signal.rssi ? Distance(*rssi, *facts.signal.rssi) < Distance(*bestRssi, *facts.signal.rssi)
                            : *rssi > *bestRssi));
    if (better) {
      best = entry;
      bestRssi = rssi;
    }
  }
  if (best == nullptr) return std::nullopt;
  return ConnectedNetwork{best->ChildText(u"BSSID"), Integer(best->ChildText(u"Channel")), bestRssi,
                          Integer(best->ChildText(u"Band"))};
}

}  // namespace

std::string DbmText(long long value) { return std::to_string(value) + " dBm"; }

LinkFacts ReadLinkFacts(const XmlElement& adapter) {
  LinkFacts facts;
  const XmlElement* connection = adapter.Child(u"ConnectionInformation");
  facts.radioOn = Switch(connection, u"HWRadioState");
  facts.dot1xOn = Switch(connection, u"State802_1x");
  facts.authenticated = Switch(connection, u"AuthenticationStatus");
  facts.associated = Switch(connection, u"AssociationStatus");

  const XmlElement* signal = adapter.Child(u"SignalParams");
  facts.signal = {Figure(signal, u"Quality"), Figure(signal, u"RSSI"), Figure(signal, u"PctMissedBeacons"),
                  Figure(signal, u"PctTxRetries"), Figure(signal, u"CRCUL_ERRORs")};

  // A profile call that failed leaves the wrapper empty: no profile then.
  const XmlElement* profile = adapter.Child(u"CurrentProfile");
  if (profile != nullptr && profile->Child(u"SSID") != nullptr) facts.profileSsid = profile->ChildText(u"SSID");
  facts.network = Connected(adapter, facts);

  const XmlElement* assoc = adapter.Child(u"AssocStats");
  facts.roamCount = Figure(assoc, u"RoamCnt");
  facts.fullScanCount = Figure(assoc, u"FullScanCnt");
  facts.partialScanCount = Figure(assoc, u"PartialScanCnt");
  return facts;
}

}  // namespace ulhost
