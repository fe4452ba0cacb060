// The networks of an adapter's scan list, as the page, report.json and the
// findings read them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/reading/report_document.h"

namespace ulhost {

struct ScanNetwork {
  std::u16string ssid;
  std::u16string bssid;
  std::optional<long long> rssi;
  std::optional<long long> channel;
  // Codes whose meaning is the adapter library's: carried, never interpreted.
  std::optional<long long> band;
  std::optional<long long> operatingMode;
  std::optional<long long> encrypted;
  std::optional<long long> authentication;
  std::optional<long long> encryption;
  std::u16string ccx;
};

enum class ScanOutcome { None, Networks, RadioOff, Failed };

struct ScanNetworks {
  ScanOutcome outcome = ScanOutcome::None;  // None: no "ScanList" section
  std::u16string error;                     // the failed scan's text
  std::vector<ScanNetwork> networks;        // in report order
};

ScanNetworks ReadScanNetworks(const XmlElement& adapter);

}  // namespace ulhost
