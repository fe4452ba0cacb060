#include "host/watch/watch_html.h"

#include <algorithm>
#include <cstdio>

#include "host/common/host_error.h"
#include "host/common/markup.h"
#include "host/facts/link_facts.h"
#include "host/html/html_charts.h"
#include "host/html/page_style.h"
#include "host/watch/local_time.h"

namespace ulhost::watch {
namespace {

constexpr double kWidth = 1100, kLeft = 56, kRight = 56, kPlot = kWidth - kLeft - kRight;
// One adapter's block: its title, the signal chart, the time axis, the
// retries strip below.
constexpr double kBlock = 360, kSignalTop = 30, kSignalHeight = 200, kRetriesTop = 262, kRetriesHeight = 70;
// More roams than this on one adapter are a count on the chart; each is in
// the events.
constexpr std::size_t kLabelledRoams = 6;

// Its own marks, after the look every page shares. The chart is a frame
// and a stack of layers, one per sample and event, in one grid cell; the
// events' rows follow in the cells below.
constexpr const char* kStyle = R"css(
.banner{border-radius:10px;padding:12px 16px;margin:18px 0;font-weight:500;background:#fff3d6;border:1px solid #f0d48c;
color:#6b4a00}
.stream{display:grid;grid-template-columns:max-content}
.stream>svg{grid-row:1;grid-column:1}
.stream>.event{display:grid;grid-template-columns:190px 220px 150px 1fr;gap:0 8px;padding:4px 8px;
border-bottom:1px solid #dfe3ea;max-width:1100px}
.stream>.event.head{font-size:12px;color:#5d6677;text-transform:uppercase;margin-top:14px}
svg line{vector-effect:non-scaling-stroke}
.grid{stroke:#e8ecf3}.limit{stroke:#c23b32;stroke-dasharray:3 3;opacity:.6}.retry-limit{stroke:#c98a12}
.rssi{stroke:#2563c9;stroke-width:1.6;fill:#2563c9}.quality{stroke:#17a398;stroke-width:1.2;fill:#17a398}
.down{fill:#c23b32;opacity:.16}.radio-off{fill:#5d6677;opacity:.35}.retry{fill:#c98a12}
.roam{stroke:#6b3fa0;stroke-width:1.4;stroke-dasharray:4 3}svg text.roam-label{fill:#6b3fa0;font-weight:600}
.legend i{display:inline-block;width:12px;height:4px;margin:0 5px 2px 14px;vertical-align:middle}
.legend i.dash{height:0;border-top:2px dashed}
.summary th{width:220px;text-transform:none}
)css";

std::string N(double value) { return html::Coordinate(value); }
double RssiY(long long rssi) { return html::SignalY(rssi, kSignalTop, kSignalHeight); }
double QualityY(long long quality) { return html::QualityY(quality, kSignalTop, kSignalHeight); }

double RetriesY(long long percent) {
  return kRetriesTop + kRetriesHeight -
         static_cast<double>(std::clamp<long long>(percent, 0, 100)) * kRetriesHeight / 100;
}

std::string Layer(double height, const std::string& marks) {
  return "<svg class=\"layer\" width=\"" + N(kWidth) + "\" height=\"" + N(height) + "\" viewBox=\"0 0 " + N(kWidth) +
         " " + N(height) + "\"><g class=\"marks\">" + marks + "</g></svg>";
}

}  // namespace

WatchHtml::WatchHtml(const std::filesystem::path& folder, const WatchWindow& window)
    : window_(window), page_(folder / "watch.html", std::ios::binary | std::ios::trunc) {
  if (!page_) throw Failure("cannot write watch.html in " + folder.string());
  const std::string offset = OffsetText(window.utcOffsetMinutes);
  Append(
      std::string("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Wi-Fi watch</title>"
                  "<style>") +
      html::kPageStyle + kStyle + "</style></head><body><header><h1>Wi-Fi watch</h1><div class=\"meta\">provider <b>" +
      EscapeHtml(window.provider) + "</b> &middot; started <b>" +
      LocalClock(window.startedUnixMs, window.utcOffsetMinutes, true) + " " + offset + "</b> &middot; every <b>" +
      DurationText(window.interval) + "</b> for at most <b>" + DurationText(window.length) +
      "</b> &middot; times are local, UTC" + offset +
      (window.redacted ? " &middot; <b>redacted</b>: personal data stands replaced by pseudonyms" : "") +
      "</div></header><main><div class=\"banner\" id=\"unfinished\">This watch is unfinished: it is still running, "
      "or it ended before it could finish its files. What it recorded so far is below, events included.</div>"
      "<div class=\"card\"><p class=\"legend\"><i style=\"background:#2563c9\"></i>RSSI (dBm, left)"
      "<i style=\"background:#17a398\"></i>quality (%, right)<i class=\"dash\" style=\"border-color:#c23b32\"></i>"
      "weak below " +
      DbmText(kWeakDbm) + ", very weak below " + DbmText(kVeryWeakDbm) +
      "<i style=\"background:#c23b32;opacity:.3;height:10px\"></i>not associated"
      "<i style=\"background:#5d6677;opacity:.5;height:10px\"></i>radio off<i style=\"background:#6b3fa0\"></i>roam"
      "<i style=\"background:#c98a12;height:10px\"></i>transmit retries %<i class=\"dash\" style=\"border-color:#c98a12\">"
      "</i>too many above " +
      std::to_string(kHighTxRetriesPercent) + " %</p><div class=\"stream\">");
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
  height_ = kBlock * static_cast<double>(samples.size());
  std::string out = "<svg class=\"frame watch-chart\" width=\"" + N(kWidth) + "\" height=\"" + N(height_) +
                    "\" viewBox=\"0 0 " + N(kWidth) + " " + N(height_) +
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
    // The planned window's times, until the end puts the recorded one's.
    out += "<g class=\"planned-axis\">";
    for (int step = 0; step <= 10; ++step) {
      const double seconds = length * step / 10;
      out += "<text x=\"" + N(X(seconds)) + "\" y=\"" + N(kSignalTop + kSignalHeight + 16) +
             "\" text-anchor=\"middle\">" +
             LocalClock(window_.startedUnixMs + static_cast<std::int64_t>(seconds * 1000), window_.utcOffsetMinutes,
                        false) +
             "</text>";
    }
    out += "</g><rect class=\"grid\" fill=\"none\" x=\"" + N(kLeft) + "\" y=\"" + N(kRetriesTop) + "\" width=\"" +
           N(kPlot) + "\" height=\"" + N(kRetriesHeight) + "\"/><line class=\"limit retry-limit\" x1=\"" + N(kLeft) +
           "\" x2=\"" + N(kLeft + kPlot) + "\" y1=\"" + N(RetriesY(kHighTxRetriesPercent)) + "\" y2=\"" +
           N(RetriesY(kHighTxRetriesPercent)) + "\"/><text x=\"" + N(kLeft - 6) + "\" y=\"" + N(kRetriesTop + 10) +
           "\" text-anchor=\"end\">100%</text><text x=\"" + N(kLeft - 6) + "\" y=\"" + N(kRetriesTop + kRetriesHeight) +
           "\" text-anchor=\"end\">retries 0</text></g>";
  }
  Append(out + "</svg>");
}

void WatchHtml::Samples(const std::vector<WatchSample>& samples) {
  if (!chartsOpen_) {
    if (samples.empty()) return;
    OpenCharts(samples);
  }
  const double length = std::chrono::duration<double>(window_.length).count();
  const double step = std::max(kPlot * std::chrono::duration<double>(window_.interval).count() / length, 0.5);
  std::string out;
  for (const WatchSample& sample : samples) {
    // The adapter list is taken once by the provider, so a later report has
    // no adapter the first lacked.
    if (sample.adapter >= charts_.size()) continue;
    lastSeconds_ = std::max(lastSeconds_, sample.when.seconds);
    Chart& chart = charts_[sample.adapter];
    const double top = chart.top;
    Point point{X(sample.when.seconds), std::nullopt, std::nullopt};
    // A radio that is off is told apart from a radio on that is not
    // associated: the one is a switch to look for, the other a network.
    const bool radioOff = sample.link.radioOn == false;
    const bool off = radioOff || sample.link.associated == false;
    if (off) {
      out += std::string("<rect class=\"") + (radioOff ? "radio-off" : "down") + "\" x=\"" + N(point.x) + "\" y=\"" +
             N(top + kSignalTop) + "\" width=\"" + N(step) + "\" height=\"" + N(kSignalHeight) + "\"/>";
    } else {
      if (sample.link.signal.rssi) point.rssiY = RssiY(*sample.link.signal.rssi);
      if (sample.link.signal.quality) point.qualityY = QualityY(*sample.link.signal.quality);
    }
    const auto mark = [&](const char* kind, std::optional<double> y, std::optional<double> lastY) {
      if (!y) return;
      // A lone point is a short stroke, which keeps its width when the axis
      // is fitted to the watch.
      const double fromX = chart.last && lastY ? chart.last->x : point.x - 0.8;
      out += std::string("<line class=\"") + kind + "\" x1=\"" + N(fromX) + "\" y1=\"" + N(top + lastY.value_or(*y)) +
             "\" x2=\"" + N(point.x) + "\" y2=\"" + N(top + *y) + "\"/>";
    };
    mark("rssi", point.rssiY, chart.last ? chart.last->rssiY : std::nullopt);
    mark("quality", point.qualityY, chart.last ? chart.last->qualityY : std::nullopt);
    if (const auto retries = sample.link.signal.txRetriesPercent; retries && *retries > 0 && !off) {
      const double y = RetriesY(*retries);
      out += "<rect class=\"retry\" x=\"" + N(point.x) + "\" y=\"" + N(top + y) + "\" width=\"" +
             N(std::max(step - 0.5, 0.4)) + "\" height=\"" + N(kRetriesTop + kRetriesHeight - y) + "\"/>";
    }
    chart.last = point;
  }
  if (!out.empty()) Append(Layer(height_, out));
}

void WatchHtml::Event(const WatchEvent& event) {
  if (!eventsOpened_) {
    eventsOpened_ = true;
    Append("<div class=\"event head\"><span>Time</span><span>Adapter</span><span>Event</span><span>What</span></div>");
  }
  const std::int64_t at = window_.startedUnixMs + static_cast<std::int64_t>(event.when.seconds * 1000);
  std::string out = "<div class=\"event\" data-kind=\"" + EscapeHtml(event.kind) + "\"><span class=\"time\">" +
                    LocalClock(at, window_.utcOffsetMinutes, true) + "</span><span class=\"adapter\">" +
                    EscapeHtml(event.title) + "</span><span class=\"kind\">" + EscapeHtml(event.kind) +
                    "</span><span class=\"what\">" + EscapeHtml(event.text) + "</span></div>";
  if (event.kind == "roamed" && event.adapter < charts_.size()) {
    Chart& chart = charts_[event.adapter];
    ++chart.roamCount;
    if (chart.roams.size() <= kLabelledRoams)
      chart.roams.push_back({event.when.seconds, event.fromBssid, event.toBssid});
    const double x = X(event.when.seconds);
    out += Layer(height_, "<g class=\"roam-marker\" transform=\"translate(0," + N(chart.top) + ")\"><title>" +
                              EscapeHtml(event.text) + "</title><line class=\"roam\" x1=\"" + N(x) + "\" x2=\"" + N(x) +
                              "\" y1=\"" + N(kSignalTop) + "\" y2=\"" + N(kSignalTop + kSignalHeight) + "\"/></g>");
  }
  Append(out);
}

void WatchHtml::Finish(const WatchSummary& summary) {
  const double planned = std::chrono::duration<double>(window_.length).count();
  const double interval = std::chrono::duration<double>(window_.interval).count();
  // The axis ends where the watch stopped: one interval past its last sample.
  const double recorded = std::clamp(lastSeconds_ + interval, interval, planned);
  const double scale = planned / recorded;
  const auto fitted = [&](double seconds) { return kLeft + std::clamp(seconds / recorded, 0.0, 1.0) * kPlot; };
  std::string out;
  if (chartsOpen_) {
    std::string labels;
    for (const Chart& chart : charts_) {
      labels += "<g class=\"recorded-axis\" data-seconds=\"" + N(recorded) + "\" data-planned=\"" + N(planned) +
                "\" transform=\"translate(0," + N(chart.top) + ")\">";
      for (int step = 0; step <= 10; ++step) {
        const double seconds = recorded * step / 10;
        labels += "<text x=\"" + N(fitted(seconds)) + "\" y=\"" + N(kSignalTop + kSignalHeight + 16) +
                  "\" text-anchor=\"middle\">" +
                  LocalClock(window_.startedUnixMs + static_cast<std::int64_t>(seconds * 1000),
                             window_.utcOffsetMinutes, false) +
                  "</text>";
      }
      if (chart.roamCount > static_cast<long long>(kLabelledRoams)) {
        labels += "<text class=\"roam-label\" x=\"" + N(kLeft + 4) + "\" y=\"" + N(kSignalTop + 12) + "\">" +
                  std::to_string(chart.roamCount) + " roams: each one is in the events below</text>";
      } else {
        int row = 0;
        for (const Roam& roam : chart.roams) {
          const double x = fitted(roam.seconds);
          // Late in the window the label reads leftwards, so that it stays on the chart.
          const bool late = x > kLeft + kPlot * 0.7;
          labels += "<text class=\"roam-label\" x=\"" + N(late ? x - 4 : x + 4) + "\" y=\"" +
                    N(kSignalTop + 12 + 13.0 * (row++ % 5)) + (late ? "\" text-anchor=\"end\">" : "\">") +
                    EscapeHtml(roam.from.empty() ? u"?" : roam.from) + " \xE2\x86\x92 " +
                    EscapeHtml(roam.to.empty() ? u"?" : roam.to) + "</text>";
        }
      }
      labels += "</g>";
    }
    out += "<svg class=\"labels\" width=\"" + N(kWidth) + "\" height=\"" + N(height_) + "\" viewBox=\"0 0 " +
           N(kWidth) + " " + N(height_) + "\">" + labels + "</svg>";
  } else {
    out += "<p>No adapter was reported.</p>";
  }
  if (!eventsOpened_) out += "<p>No events.</p>";
  // The marks were placed on the planned window; they are stretched onto
  // the recorded one, which their strokes do not feel.
  out += "</div></div><style>#unfinished,.planned-axis{display:none}.stream .layer .marks{transform:translateX(" +
         N(kLeft) + "px) scaleX(" + std::to_string(scale) + ") translateX(-" + N(kLeft) + "px)}</style>";
  out += "<div class=\"card summary\"><h2>Summary</h2><table>";
  const auto row = [&](const char* label, const std::string& value) {
    out += std::string("<tr><th>") + label + "</th><td>" + value + "</td></tr>";
  };
  const TickOutcome& ticks = summary.ticks();
  row("Watched", LocalClock(window_.startedUnixMs, window_.utcOffsetMinutes, true) + " to " +
                     LocalClock(window_.startedUnixMs + static_cast<std::int64_t>(summary.seconds() * 1000),
                                window_.utcOffsetMinutes, true) +
                     " (" + N(summary.seconds()) + " s of " + DurationText(window_.length) + ")");
  row("Ended", ticks.stopped ? "early, by the user" : "as planned");
  row("Samples", std::to_string(ticks.samples) + " every " + DurationText(window_.interval) + "; " +
                     std::to_string(ticks.overruns) + " overran, " + std::to_string(ticks.skipped) +
                     " ticks skipped, " + std::to_string(summary.unreadable()) + " reports unreadable");
  std::string kinds;
  for (const auto& [kind, count] : summary.EventsByKind()) {
    kinds += (kinds.empty() ? "" : ", ") + EscapeHtml(kind) + " " + std::to_string(count);
  }
  row("Events", kinds.empty() ? "none" : kinds);
  if (const auto worst = summary.Worst()) {
    const std::int64_t at = window_.startedUnixMs + static_cast<std::int64_t>(worst->when.seconds * 1000);
    row("Worst moment", LocalClock(at, window_.utcOffsetMinutes, true) + ", " + EscapeHtml(worst->title) + ": " +
                            EscapeHtml(worst->text));
  } else {
    row("Worst moment", "none");
  }
  out += "</table></div></main></body></html>\n";
  Append(out);
}

}  // namespace ulhost::watch
