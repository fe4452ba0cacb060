// The charts of report.html, as inline SVG on fixed scales.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "host/reading/report_document.h"

namespace ulhost::html {

// The signal bars share one scale, so networks compare at a glance.
inline constexpr int kWeakestDbm = -100;
inline constexpr int kStrongestDbm = -30;

std::string SignalBar(std::optional<long long> rssi);
// Networks per channel: one chart for 2.4 GHz, one for 5 GHz.
void ChannelCharts(std::string& out, const std::map<long long, int>& perChannel);
// Packets sent and received per data rate, from "TxRxStats".
void RateChart(std::string& out, const XmlElement& adapter);

}  // namespace ulhost::html
