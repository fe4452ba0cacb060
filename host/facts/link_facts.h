// The state of an adapter's link as one report tells it. Every part of
// ulhost that judges a link reads it through here, so that "connected",
// "RSSI" and "the access point" mean the same everywhere.
#pragma once

#include <optional>
#include <string>

#include "host/reading/report_document.h"

namespace ulhost {

// Where a link turns weak, then very weak, and where its share of retried
// transmissions is too high: the findings and the watch's events judge by
// the same lines.
inline constexpr long long kWeakDbm = -75;
inline constexpr long long kVeryWeakDbm = -85;
inline constexpr long long kHighTxRetriesPercent = 20;

// "-48 dBm".
std::string DbmText(long long value);

// The signal figures are the adapter's own ("SignalParams"), not a scan
// entry's, which is older and coarser.
struct SignalFigures {
  std::optional<long long> quality;
  std::optional<long long> rssi;
  std::optional<long long> missedBeaconsPercent;
  std::optional<long long> txRetriesPercent;
  std::optional<long long> crcErrors;
};

struct ConnectedNetwork {
  std::u16string bssid;
  std::optional<long long> channel;
  std::optional<long long> rssi;  // the scan entry's
  std::optional<long long> band;  // the adapter library's code, never interpreted
};

struct LinkFacts {
  // The four connection states read as switches, 0 off; absent without the
  // "ConnectionInformation" section.
  std::optional<bool> radioOn;
  std::optional<bool> dot1xOn;
  std::optional<bool> authenticated;
  std::optional<bool> associated;
  SignalFigures signal;
  std::optional<std::u16string> profileSsid;  // absent without a current profile
  // The scan entry of the profile's network nearest to the adapter's own
  // RSSI: with several access points of one network in range, the one the
  // adapter hears as it hears its link. None while not associated.
  std::optional<ConnectedNetwork> network;
  // From "AssocStats".
  std::optional<long long> roamCount;
  std::optional<long long> fullScanCount;
  std::optional<long long> partialScanCount;
};

LinkFacts ReadLinkFacts(const XmlElement& adapter);

}  // namespace ulhost
