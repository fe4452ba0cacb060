#include "host/watch/watch_html.h"

#include <algorithm>
#include <cstdio>

#include "host/common/host_error.h"
#include "host/common/markup.h"
#include "host/facts/link_facts.h"
#include "host/html/html_charts.h"
#include "host/html/page_style.h"

namespace ulhost::watch {
namespace {

constexpr double kWidth = 1100, kLeft = 56, kRight = 56, kPlot = kWidth - kLeft - kRight;
// One adapter's block: its title, the signal chart, the time axis, the
// retries strip below.
constexpr double kBlock = 360, kSignalTop = 30, kSignalHeight = 200, kRetriesTop = 262, kRetriesHeight = 70;

// Its own marks, after the look every page shares.
constexpr const char* kStyle = R"css(
.grid{stroke:#e8ecf3}.limit{stroke:#c23b32;stroke-dasharray:3 3;opacity:.6}
.rssi{stroke:#2563c9;stroke-width:1.6;fill:#2563c9}.quality{stroke:#17a398;stroke-width:1.2;fill:#17a398}
.down{fill:#c23b32;opacity:.16}.retry{fill:#c98a12}.roam{stroke:#6b3fa0;stroke-width:1.4;stroke-dasharray:4 3}
svg text.roam-label{fill:#6b3fa0;font-weight:600}
.legend i{display:inline-block;width:12px;height:4px;margin:0 5px 2px 14px;vertical-align:middle}
pre{white-space:pre-wrap;margin:0}
)css";

std::string N(double value) { return html::Coordinate(value); }
double RssiY(long long rssi) { return html::SignalY(rssi, kSignalTop, kSignalHeight); }
double QualityY(long long quality) { return html::QualityY(quality, kSignalTop, kSignalHeight); }

// Ten steps of the time axis, in the unit the watch was given in.
std::string TimeLabel(double seconds, double length) {
  if (length >= 2 * 3600) return N(seconds / 3600) + " h";
  if (length >= 120) return N(seconds / 60) + " min";
  return N(seconds) + " s";
}

std::string AdapterText(const WatchEvent& event) { return EscapeHtml(event.title); }

}  // namespace

WatchHtml::WatchHtml(const std::filesystem::path& folder, const WatchWindow& window)
    : eventsPath_(folder / "watch-events.part"),
      window_(window),
      page_(folder / "watch.html", std::ios::binary | std::ios::trunc),
      events_(eventsPath_, std::ios::binary | std::ios::trunc) {
  if (!page_ || !events_) throw Failure("cannot write watch.html in " + folder.string());
  Append(std::string("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Wi-Fi watch</title>"
                     "<style>") +
         html::kPageStyle + kStyle +
         "</style></head><body><header><h1>Wi-Fi watch</h1><div class=\"meta\">provider <b>" +
         EscapeHtml(window.provider) + "</b> &middot; started <b>" + EscapeHtml(window.startedUtc) +
         "</b> &middot; every <b>" + DurationText(window.interval) + "</b> for <b>" + DurationText(window.length) +
         "</b></div></header><main><div class=\"card\"><p class=\"legend\"><i style=\"background:#2563c9\"></i>RSSI "
         "(dBm, left)<i style=\"background:#17a398\"></i>quality (right)<i style=\"background:#c23b32;"
         "opacity:.3;height:10px\"></i>not associated<i style=\"background:#6b3fa0\"></i>roam"
         "<i style=\"background:#c98a12;height:10px\"></i>transmit retries %</p>");
}

void WatchHtml::Append(const std::string& markup) {
  page_ << markup;
  page_.flush();
}

double WatchHtml::X(double seconds) const {
  const double length = std::chrono::duration<double>(window_.length).count();
  return kLeft + std::clamp(seconds / length, 0.0, 1.0) * kPlot;
}

void WatchHtml::OpenCharts(const std::vector<WatchSample>& samples) {
  chartsOpen_ = true;
  charts_.resize(samples.size());
  const double height = kBlock * static_cast<double>(samples.size());
  std::string out = "<svg class=\"watch-chart\" width=\"" + N(kWidth) + "\" height=\"" + N(height) +
                    "\" viewBox=\"0 0 " + N(kWidth) + " " + N(height) +
                    "\" role=\"img\" aria-label=\"RSSI, quality and transmit retries over the watch\">";
  const double length = std::chrono::duration<double>(window_.length).count();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double top = kBlock * static_cast<double>(i);
    charts_[i].top = top;
    out += "<g transform=\"translate(0," + N(top) + ")\"><text class=\"title\" x=\"" + N(kLeft) + "\" y=\"18\">" +
           EscapeHtml(samples[i].title) + "</text>";
    for (int dbm = html::kWeakestDbm; dbm <= html::kStrongestDbm; dbm += 10) {
      out += "<line class=\"grid\" x1=\"" + N(kLeft) + "\" x2=\"" + N(kLeft + kPlot) + "\" y1=\"" + N(RssiY(dbm)) +
             "\" y2=\"" + N(RssiY(dbm)) + "\"/><text x=\"" + N(kLeft - 6) + "\" y=\"" + N(RssiY(dbm) + 4) +
             "\" text-anchor=\"end\">" + std::to_string(dbm) + "</text>";
    }
    for (const long long limit : {kWeakDbm, kVeryWeakDbm}) {
      out += "<line class=\"limit\" x1=\"" + N(kLeft) + "\" x2=\"" + N(kLeft + kPlot) + "\" y1=\"" + N(RssiY(limit)) +
             "\" y2=\"" + N(RssiY(limit)) + "\"/>";
    }
    for (int quality = 0; quality <= 100; quality += 25) {
      out += "<text x=\"" + N(kLeft + kPlot + 6) + "\" y=\"" + N(QualityY(quality) + 4) + "\">" +
             std::to_string(quality) + "</text>";
    }
    for (int step = 0; step <= 10; ++step) {
      const double seconds = length * step / 10;
      out += "<text x=\"" + N(X(seconds)) + "\" y=\"" + N(kSignalTop + kSignalHeight + 16) +
             "\" text-anchor=\"middle\">" + TimeLabel(seconds, length) + "</text>";
    }
    out += "<rect class=\"grid\" fill=\"none\" x=\"" + N(kLeft) + "\" y=\"" + N(kRetriesTop) + "\" width=\"" +
           N(kPlot) + "\" height=\"" + N(kRetriesHeight) + "\"/><text x=\"" + N(kLeft - 6) + "\" y=\"" +
           N(kRetriesTop + 10) + "\" text-anchor=\"end\">100%</text><text x=\"" + N(kLeft - 6) + "\" y=\"" +
           N(kRetriesTop + kRetriesHeight) + "\" text-anchor=\"end\">retries 0</text></g>";
  }
  Append(out);
}

void WatchHtml::Samples(const std::vector<WatchSample>& samples) {
  if (!chartsOpen_) {
    if (samples.empty()) return;
    OpenCharts(samples);
  }
  const double length = std::chrono::duration<double>(window_.length).count();
  const double step = std::max(kPlot * std::chrono::duration<double>(window_.interval).count() / length, 1.0);
  std::string out;
  for (const WatchSample& sample : samples) {
    // The adapter list is taken once by the provider, so a later report has
    // no adapter the first lacked.
    if (sample.adapter >= charts_.size()) continue;
    Chart& chart = charts_[sample.adapter];
    // Points are kept in the block's own coordinates; the block's place is
    // added as they are written.
    const double top = chart.top;
    Point point{X(sample.when.seconds), std::nullopt, std::nullopt};
    const bool off = sample.link.associated == false;
    if (off) {
      out += "<rect class=\"down\" x=\"" + N(point.x) + "\" y=\"" + N(top + kSignalTop) + "\" width=\"" + N(step) +
             "\" height=\"" + N(kSignalHeight) + "\"/>";
    } else {
      if (sample.link.signal.rssi) point.rssiY = RssiY(*sample.link.signal.rssi);
      if (sample.link.signal.quality) point.qualityY = QualityY(*sample.link.signal.quality);
    }
    const auto mark = [&](const char* kind, std::optional<double> y, std::optional<double> lastY) {
      if (!y) return;
      if (chart.last && lastY) {
        out += std::string("<line class=\"") + kind + "\" x1=\"" + N(chart.last->x) + "\" y1=\"" + N(top + *lastY) +
               "\" x2=\"" + N(point.x) + "\" y2=\"" + N(top + *y) + "\"/>";
      } else {
        out += std::string("<circle class=\"") + kind + "\" cx=\"" + N(point.x) + "\" cy=\"" + N(top + *y) +
               "\" r=\"1.6\"/>";
      }
    };
    mark("rssi", point.rssiY, chart.last ? chart.last->rssiY : std::nullopt);
    mark("quality", point.qualityY, chart.last ? chart.last->qualityY : std::nullopt);
    if (const auto retries = sample.link.signal.txRetriesPercent; retries && *retries > 0 && !off) {
      const double bar = static_cast<double>(std::clamp<long long>(*retries, 0, 100)) * kRetriesHeight / 100;
      out += "<rect class=\"retry\" x=\"" + N(point.x) + "\" y=\"" + N(top + kRetriesTop + kRetriesHeight - bar) +
             "\" width=\"" + N(std::max(step - 0.5, 0.8)) + "\" height=\"" + N(bar) + "\"/>";
    }
    chart.last = point;
  }
  Append(out);
}

void WatchHtml::Event(const WatchEvent& event) {
  events_ << "<tr><td>" << EscapeHtml(event.when.utc) << "</td><td>" << AdapterText(event) << "</td><td>" << event.kind
          << "</td><td>" << EscapeHtml(event.text) << "</td></tr>\n";
  events_.flush();
  if (event.kind != "roamed" || event.adapter >= charts_.size()) return;
  Chart& chart = charts_[event.adapter];
  const double x = X(event.when.seconds);
  // Labels of close roams step down so that they do not overlap.
  const double labelY = kSignalTop + 12 + 13.0 * (chart.roams++ % 5);
  // Late in the window the label reads leftwards, so that it stays on the chart.
  const bool late = x > kLeft + kPlot * 0.7;
  Append("<g class=\"roam-marker\" transform=\"translate(0," + N(chart.top) + ")\"><title>" + EscapeHtml(event.text) +
         "</title><line class=\"roam\" x1=\"" + N(x) + "\" x2=\"" + N(x) + "\" y1=\"" + N(kSignalTop) + "\" y2=\"" +
         N(kSignalTop + kSignalHeight) + "\"/><text class=\"roam-label\" x=\"" + N(late ? x - 4 : x + 4) + "\" y=\"" +
         N(labelY) + (late ? "\" text-anchor=\"end\">" : "\">") +
         EscapeHtml(event.fromBssid.empty() ? u"?" : event.fromBssid) + " \xE2\x86\x92 " +
         EscapeHtml(event.toBssid.empty() ? u"?" : event.toBssid) + "</text></g>");
}

void WatchHtml::Finish(const WatchSummary& summary) {
  std::string out = chartsOpen_ ? "</svg>" : "<p>No adapter was reported.</p>";
  out += "</div><div class=\"card summary\"><h2>Summary</h2><pre>" + EscapeHtml(summary.Text()) +
         "</pre></div><div class=\"card\"><h2>Events</h2>";
  Append(out);
  events_.close();
  std::ifstream events(eventsPath_, std::ios::binary);
  std::string row;
  bool any = false;
  while (std::getline(events, row)) {
    if (!any)
      Append(
          "<table class=\"events\"><thead><tr><th>Time</th><th>Adapter</th><th>Event</th><th>What</th>"
          "</tr></thead><tbody>");
    any = true;
    page_ << row << '\n';
  }
  events.close();
  Append(any ? "</tbody></table>" : "<p>No events.</p>");
  Append("</div></main></body></html>\n");
  std::error_code error;
  std::filesystem::remove(eventsPath_, error);
}

}  // namespace ulhost::watch
