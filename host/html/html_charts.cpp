#include "host/html/html_charts.h"

#include <algorithm>
#include <vector>

#include "base/decimal_text.h"
#include "host/facts/packet_counts.h"
#include "host/html/html_parts.h"

namespace ulhost::html {
namespace {

constexpr int kChannels24[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int kChannels5[] = {36,  40,  44,  48,  52,  56,  60,  64,  100, 104, 108, 112, 116,
                              120, 124, 128, 132, 136, 140, 144, 149, 153, 157, 161, 165};

void ChannelChart(std::string& out, const char* title, std::vector<int> axis, const std::map<long long, int>& counts,
                  bool fiveGhz) {
  for (const auto& [channel, count] : counts) {
    if ((channel > 14) == fiveGhz && std::find(axis.begin(), axis.end(), channel) == axis.end()) {
      axis.push_back(static_cast<int>(channel));
    }
  }
  std::sort(axis.begin(), axis.end());
  int most = 1;
  for (const auto& [channel, count] : counts) most = std::max(most, count);
  // One width for both bands, so their bars stand at one scale on the page.
  const int width = 660, height = 90, top = 14;
  const int step = (width - 10) / static_cast<int>(axis.size());
  out += "<div><h3>";
  out += title;
  out += "</h3><svg viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height + top + 18) +
         "\" width=\"100%\" role=\"img\" aria-label=\"networks per channel\">";
  out += "<line x1=\"0\" y1=\"" + std::to_string(top + height) + "\" x2=\"" + std::to_string(width) + "\" y2=\"" +
         std::to_string(top + height) + "\" stroke=\"#c9cfda\"/>";
  for (std::size_t i = 0; i < axis.size(); ++i) {
    const auto found = counts.find(axis[i]);
    const int count = found == counts.end() ? 0 : found->second;
    const int x = 6 + static_cast<int>(i) * step, bar = count * height / most;
    if (count > 0) {
      out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(top + height - bar) + "\" width=\"" +
             std::to_string(step - 8) + "\" height=\"" + std::to_string(bar) + "\" rx=\"3\" fill=\"#2563c9\"/>";
      out += "<text x=\"" + std::to_string(x + (step - 8) / 2) + "\" y=\"" + std::to_string(top + height - bar - 3) +
             "\" text-anchor=\"middle\">" + std::to_string(count) + "</text>";
    }
    out += "<text x=\"" + std::to_string(x + (step - 8) / 2) + "\" y=\"" + std::to_string(top + height + 14) +
           "\" text-anchor=\"middle\">" + std::to_string(axis[i]) + "</text>";
  }
  out += "</svg></div>";
}

}  // namespace

std::string SignalBar(std::optional<long long> rssi) {
  if (!rssi) return "";
  const long long clamped = std::clamp<long long>(*rssi, kWeakestDbm, kStrongestDbm);
  const int width = static_cast<int>((clamped - kWeakestDbm) * 120 / (kStrongestDbm - kWeakestDbm));
  const char* colour = *rssi >= -60 ? "#1f8a4c" : *rssi >= -75 ? "#c98a12" : "#c23b32";
  return "<svg width=\"124\" height=\"12\" viewBox=\"0 0 124 12\" role=\"img\" aria-label=\"" + Number(*rssi) +
         " dBm\"><rect x=\"0\" y=\"2\" width=\"120\" height=\"8\" rx=\"4\" fill=\"#e8ecf3\"/><rect x=\"0\" y=\"2\" "
         "width=\"" +
         std::to_string(std::max(width, 2)) + "\" height=\"8\" rx=\"4\" fill=\"" + colour + "\"/></svg>";
}

void ChannelCharts(std::string& out, const std::map<long long, int>& perChannel) {
  ChannelChart(out, "2.4 GHz channels", {std::begin(kChannels24), std::end(kChannels24)}, perChannel, false);
  ChannelChart(out, "5 GHz channels", {std::begin(kChannels5), std::end(kChannels5)}, perChannel, true);
}

void RateChart(std::string& out, const XmlElement& adapter) {
  const PacketCounts counts = ReadPacketCounts(adapter);
  if (!counts.present) return;
  struct Row {
    std::string rate;
    long long tx = 0, rx = 0;
  };
  std::vector<Row> rows;
  for (const RatePackets& rate : counts.rates) {
    rows.push_back({rate.rate ? Number(*rate.rate) : "?",
                    rate.directed.transmitted.value_or(0) + rate.nonDirected.transmitted.value_or(0),
                    rate.directed.received.value_or(0) + rate.nonDirected.received.value_or(0)});
  }
  const auto shown = [](const std::optional<long long>& value) {
    return value ? wifi::SignedDecimal(*value) : std::u16string();
  };
  out += "<div class=\"panel\"><h3>Packets per data rate</h3>";
  DefinitionList(out, {{"Transmitted", shown(counts.total.transmitted)}, {"Received", shown(counts.total.received)}});
  if (rows.empty()) {
    out += "</div>";
    return;
  }
  long long most = 1;
  for (const Row& row : rows) most = std::max({most, row.tx, row.rx});
  const int rowHeight = 26, labelWidth = 80, barWidth = 860;
  const int height = static_cast<int>(rows.size()) * rowHeight + 8;
  out +=
      "<p class=\"legend\"><i style=\"background:var(--tx)\"></i>transmitted<i style=\"background:var(--rx)\">"
      "</i>received</p><svg viewBox=\"0 0 " +
      std::to_string(labelWidth + barWidth + 90) + " " + std::to_string(height) +
      "\" width=\"100%\" role=\"img\" aria-label=\"packets per rate\">";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int y = 4 + static_cast<int>(i) * rowHeight;
    out += "<text x=\"" + std::to_string(labelWidth - 8) + "\" y=\"" + std::to_string(y + 15) +
           "\" text-anchor=\"end\">" + rows[i].rate + " Mb/s</text>";
    const long long values[] = {rows[i].tx, rows[i].rx};
    for (int k = 0; k < 2; ++k) {
      const int width = static_cast<int>(values[k] * barWidth / most);
      const int barY = y + 2 + k * 10;
      out += "<rect x=\"" + std::to_string(labelWidth) + "\" y=\"" + std::to_string(barY) + "\" width=\"" +
             std::to_string(std::max(width, 1)) + "\" height=\"9\" rx=\"2\" fill=\"" +
             (k == 0 ? "#2563c9" : "#17a398") + "\"/><text x=\"" + std::to_string(labelWidth + std::max(width, 1) + 4) +
             "\" y=\"" + std::to_string(barY + 8) + "\">" + Number(values[k]) + "</text>";
    }
  }
  out += "</svg></div>";
}

}  // namespace ulhost::html
