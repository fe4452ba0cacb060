// The charts of report.html, as inline SVG on fixed scales.
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "host/reading/report_document.h"

namespace ulhost::html {

// The signal bars share one scale, so networks compare at a glance.
inline constexpr int kWeakestDbm = -100;
inline constexpr int kStrongestDbm = -30;

std::string SignalBar(std::optional<long long> rssi);

// Where a signal and a quality (0 to 100) stand on a time chart's scale that
// runs from `top` down `height`, the strongest at the top; a figure off the
// scale stands at its end.
inline double SignalY(long long dbm, double top, double height) {
  const long long clamped = std::clamp<long long>(dbm, kWeakestDbm, kStrongestDbm);
  return top + static_cast<double>(kStrongestDbm - clamped) * height / (kStrongestDbm - kWeakestDbm);
}
inline double QualityY(long long quality, double top, double height) {
  return top + static_cast<double>(100 - std::clamp<long long>(quality, 0, 100)) * height / 100;
}
// An SVG coordinate, to a tenth.
inline std::string Coordinate(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}
// Networks per channel: one chart for 2.4 GHz, one for 5 GHz.
void ChannelCharts(std::string& out, const std::map<long long, int>& perChannel);
// Packets sent and received per data rate, from "TxRxStats".
void RateChart(std::string& out, const XmlElement& adapter);

}  // namespace ulhost::html
