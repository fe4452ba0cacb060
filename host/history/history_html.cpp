/*
 * Builds one HTML page as a string from a recorded history and its findings: a header, the
 * findings, an SVG chart for each adapter and a table of events. HistoryHtml makes a single time
 * scale from the first to the last sample and passes it to each chart, so the same moment lies at
 * the same place in all of them. A chart takes drops and roams from ReadTimeline but its curves
 * straight from the samples, folded into a fixed number of columns, so a longer recording does not
 * widen it. Findings arrive finished and are shown in the order given. Titles, event texts and
 * evidence go through EscapeHtml before they enter the page.
 */
#include "host/history/history_html.h"

#include <algorithm>
#include <cstdio>

#include "base/utf8_text.h"
#include "host/common/duration_text.h"
#include "host/common/markup.h"
#include "host/facts/link_facts.h"
#include "host/history/link_timeline.h"
#include "host/html/html_charts.h"
#include "host/html/page_style.h"

namespace ulhost::history {
namespace {

// A column is one unit wide in the drawing; the 56 on either side leaves room for the dBm figures
// on the left and the quality figures on the right.
constexpr double kLeft = 56, kWidth = kLeft + kHistoryColumns + 56;
// A block must hold the top margin, the plot and the time labels: the plot ends at 30 + 220 = 250
// and the labels stand at 266, which leaves 24 before the next adapter.
constexpr double kTop = 30, kHeight = 220, kBlock = 290;

// Its own marks, after the look every page shares.
constexpr const char* kStyle = R"css(
.grid{stroke:#e8ecf3}.day{stroke:#9aa3b5;stroke-dasharray:2 4}.limit{stroke:#c23b32;stroke-dasharray:3 3;opacity:.6}
.rssi{stroke:#2563c9;stroke-width:2}.quality{stroke:#17a398;stroke-width:1.2;opacity:.7}
.down{fill:#c23b32;opacity:.18}.unrecorded{fill:#8a93a5;opacity:.28}.asleep{fill:#4b5874;opacity:.28}
.roam{stroke:#6b3fa0;stroke-width:1.4}
.legend i{display:inline-block;width:12px;height:10px;margin:0 5px 0 14px;vertical-align:middle}
.serious{color:#b3261e;font-weight:600}.warning{color:#9a6700;font-weight:600}
)css";

std::string N(double value) { return html::Coordinate(value); }
// Heights are relative to the adapter's own block; the group's translate in Chart moves them to
// their place on the page.
double RssiY(long long rssi) { return html::SignalY(rssi, kTop, kHeight); }
double QualityY(long long quality) { return html::QualityY(quality, kTop, kHeight); }

// Needs end later than start, as both methods divide by the difference; HistoryHtml sees to it
// when it builds the scale.
struct Scale {
  WallMs start, end;
  double X(WallMs time) const {
    // Clamped, so a gap that begins before the first sample or ends after the last is drawn up to
    // the edge of the plot.
    const double share = static_cast<double>(time - start) / static_cast<double>(end - start);
    return kLeft + std::clamp(share, 0.0, 1.0) * kHistoryColumns;
  }
  int Column(WallMs time) const {
    // Multiplies before dividing, since whole-number division first would give 0 for all times
    // before the end. A sample exactly at the end yields kHistoryColumns, one past the last index,
    // and the clamp puts it in the last column.
    return std::clamp(static_cast<int>((time - start) * kHistoryColumns / (end - start)), 0, kHistoryColumns - 1);
  }
};

// "12-24 09:30", or "09:30:12" along a timeline of minutes.
std::string Label(WallMs time, WallMs length) {
  const std::string iso = IsoUtc(time);
  // Depends on the length of the whole timeline, not on the time itself: over one minute the
  // labels are 12 seconds apart and would repeat themselves without seconds.
  if (length < 10 * 60'000) return iso.substr(11, 8);
  return iso.substr(5, 5) + " " + iso.substr(11, 5);
}

std::string Band(const char* kind, const Scale& scale, WallMs from, WallMs to, double top, const std::string& title) {
  const double x = scale.X(from);
  // At least 1.5 wide, so that a drop of seconds in a recording of days can still be seen and
  // pointed at for its title.
  const double width = std::max(scale.X(to) - x, 1.5);
  return std::string("<rect class=\"") + kind + "\" x=\"" + N(x) + "\" y=\"" + N(top + kTop) + "\" width=\"" +
         N(width) + "\" height=\"" + N(kHeight) + "\"><title>" + EscapeHtml(std::string_view(title)) +
         "</title></rect>";
}

// The minimum and maximum of a figure in each column.
struct Range {
  // Both figures mean nothing until any is true; the first value sets both, so the starting zeros
  // never count as a reading.
  long long low = 0, high = 0;
  bool any = false;
  void Add(long long value) {
    low = any ? std::min(low, value) : value;
    high = any ? std::max(high, value) : value;
    any = true;
  }
};

// The order of the parts matters, because SVG paints later elements over earlier ones: grid and
// limits first, then the bands, the curves and the roam marks on top.
std::string Chart(const AdapterHistory& adapter, const History& history, const Scale& scale, double top) {
  const LinkTimeline timeline = ReadTimeline(adapter, history);
  std::string out = "<g class=\"adapter-timeline\" transform=\"translate(0," + N(top) +
                    ")\"><text class=\"title\" x=\"" + N(kLeft) + "\" y=\"18\">" +
                    EscapeHtml(std::string_view(adapter.title)) + "</text>";
  for (int dbm = html::kWeakestDbm; dbm <= html::kStrongestDbm; dbm += 10) {
    out += "<line class=\"grid\" x1=\"" + N(kLeft) + "\" x2=\"" + N(kLeft + kHistoryColumns) + "\" y1=\"" +
           N(RssiY(dbm)) + "\" y2=\"" + N(RssiY(dbm)) + "\"/><text x=\"" + N(kLeft - 6) + "\" y=\"" +
           N(RssiY(dbm) + 4) + "\" text-anchor=\"end\">" + std::to_string(dbm) + "</text>";
  }
  // The same limits the weak signal finding is measured by, so the lines show what its evidence
  // refers to.
  for (const long long limit : {kWeakDbm, kVeryWeakDbm}) {
    out += "<line class=\"limit\" x1=\"" + N(kLeft) + "\" x2=\"" + N(kLeft + kHistoryColumns) + "\" y1=\"" +
           N(RssiY(limit)) + "\" y2=\"" + N(RssiY(limit)) + "\"/>";
  }
  for (int quality = 0; quality <= 100; quality += 25) {
    out += "<text x=\"" + N(kLeft + kHistoryColumns + 6) + "\" y=\"" + N(QualityY(quality) + 4) + "\">" +
           std::to_string(quality) + "</text>";
  }
  // Midnights (UTC) across the timeline, and ten labels along it.
  for (WallMs day = (scale.start / kDayMs + 1) * kDayMs; day < scale.end; day += kDayMs) {
    out += "<line class=\"day\" x1=\"" + N(scale.X(day)) + "\" x2=\"" + N(scale.X(day)) + "\" y1=\"" + N(kTop) +
           "\" y2=\"" + N(kTop + kHeight) + "\"/>";
  }
  // Steps of two tenths, which makes six labels, the first at the start and the last at the end.
  for (int step = 0; step <= 10; step += 2) {
    const WallMs time = scale.start + (scale.end - scale.start) * step / 10;
    out += "<text x=\"" + N(scale.X(time)) + "\" y=\"" + N(kTop + kHeight + 16) + "\" text-anchor=\"middle\">" +
           Label(time, scale.end - scale.start) + "</text>";
  }
  // Gaps belong to the recording, not to an adapter, so each chart repeats them. Band adds the top
  // margin itself, hence the 0.
  for (const MarkedGap& gap : history.gaps) {
    const bool asleep = gap.gap.kind == GapKind::Asleep;
    out += Band(asleep ? "asleep" : "unrecorded", scale, gap.gap.from, gap.gap.to, 0,
                std::string(asleep ? "asleep" : "not recording") + " from " + IsoUtc(gap.gap.from) + " to " +
                    IsoUtc(gap.gap.to));
  }
  for (const OffSpan& off : timeline.off) {
    out +=
        Band("down", scale, off.from, off.to, 0, "off the network from " + IsoUtc(off.from) + " to " + IsoUtc(off.to));
  }
  std::vector<Range> rssi(kHistoryColumns), quality(kHistoryColumns);
  for (const HistorySample& sample : adapter.samples) {
    // Samples off the network add nothing to the curves; a column with no others stays blank under
    // its band.
    if (sample.associated == false) continue;
    const int column = scale.Column(sample.time);
    if (sample.rssi) rssi[column].Add(*sample.rssi);
    if (sample.quality) quality[column].Add(*sample.quality);
  }
  // One stroke a column from its minimum to its maximum.
  std::string rssiPath, qualityPath;
  // Each column is a stroke of its own, not joined to its neighbours, so the curve breaks where
  // nothing was sampled instead of bridging the gap. The half unit centres the stroke in its
  // column.
  for (int column = 0; column < kHistoryColumns; ++column) {
    const double x = kLeft + column + 0.5;
    if (rssi[column].any) {
      // The highest reading lies at the top. The extra unit at each end gives a column with a
      // single value a stroke 2 high; without it the stroke would have no length.
      rssiPath += "M" + N(x) + " " + N(RssiY(rssi[column].high) - 1) + "V" + N(RssiY(rssi[column].low) + 1);
    }
    if (quality[column].any) {
      qualityPath +=
          "M" + N(x) + " " + N(QualityY(quality[column].high) - 0.5) + "V" + N(QualityY(quality[column].low) + 0.5);
    }
  }
  if (!qualityPath.empty()) out += "<path class=\"quality\" d=\"" + qualityPath + "\"/>";
  if (!rssiPath.empty()) out += "<path class=\"rssi\" d=\"" + rssiPath + "\"/>";
  // Placed by exact time rather than by column, and reaching above the plot's top edge so that the
  // mark stands clear of the curves.
  for (const Roam& roam : timeline.roams) {
    const double x = scale.X(roam.time);
    out += "<line class=\"roam\" x1=\"" + N(x) + "\" x2=\"" + N(x) + "\" y1=\"" + N(kTop - 6) + "\" y2=\"" +
           N(kTop + 8) + "\"><title>" +
           EscapeHtml(std::string_view("roamed at " + IsoUtc(roam.time) + " from " + roam.fromBssid + " to " +
                                       roam.toBssid)) +
           "</title></line>";
  }
  return out + "</g>";
}

std::string FindingsCard(const std::vector<Finding>& findings) {
  std::string out = "<div class=\"card findings\"><h2>Findings of the history</h2>";
  if (findings.empty()) return out + "<p>None: nothing in the recorded window points to a problem.</p></div>";
  out += "<ul>";
  for (const Finding& finding : findings) {
    // The severity's name is also the CSS class, so it has to match the classes in kStyle to be
    // coloured. A finding without an adapter, such as the one on gaps, gets no title before its
    // message.
    out += "<li><span class=\"" + std::string(SeverityName(finding.severity)) + "\">" +
           EscapeHtml(SeverityName(finding.severity)) + "</span> " +
           (finding.adapter ? EscapeHtml(finding.adapterTitle) + ": " : std::string()) + EscapeHtml(finding.message) +
           "<br><small>" + EscapeHtml(std::string_view(finding.evidence)) + "</small></li>";
  }
  return out + "</ul></div>";
}

}  // namespace

std::string HistoryHtml(const History& history, const std::vector<Finding>& findings) {
  std::size_t samples = 0;
  for (const AdapterHistory& adapter : history.adapters) samples += adapter.samples.size();
  // The page's own rules follow the shared ones, so at equal weight they win.
  std::string out = std::string(
                        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Wi-Fi "
                        "history</title><style>") +
                    html::kPageStyle + kStyle +
                    "</style></head><body><header><h1>Wi-Fi history</h1><div class=\"meta\">";
  // An empty history is described by the window's bounds; the first and last sample are read only
  // in the other branch.
  if (history.empty()) {
    out += "window <b>" + IsoUtc(history.from) + "</b> to <b>" + IsoUtc(history.to) +
           "</b> &middot; nothing recorded</div></header><main>";
  } else {
    out += "recorded <b>" + IsoUtc(*history.firstSample) + "</b> to <b>" + IsoUtc(*history.lastSample) +
           "</b> &middot; every <b>" + DurationText(history.interval) + "</b> &middot; <b>" + std::to_string(samples) +
           "</b> samples &middot; times in UTC</div></header><main>";
  }
  out += FindingsCard(findings);
  if (!history.empty()) {
    // The recorded part of the window, at least a second long.
    const Scale scale{*history.firstSample, std::max(*history.lastSample, *history.firstSample + 1000)};
    const double height = kBlock * static_cast<double>(history.adapters.size());
    out +=
        "<div class=\"card\"><p class=\"legend\"><i style=\"background:#2563c9\"></i>RSSI (dBm, left)"
        "<i style=\"background:#17a398\"></i>quality (right)<i style=\"background:#c23b32;opacity:.3\"></i>not "
        "associated<i style=\"background:#8a93a5;opacity:.5\"></i>not recording<i style=\"background:#4b5874;"
        "opacity:.5\"></i>asleep<i style=\"background:#6b3fa0\"></i>roam</p><svg class=\"history-chart\" width=\"" +
        N(kWidth) + "\" height=\"" + N(height) + "\" viewBox=\"0 0 " + N(kWidth) + " " + N(height) +
        "\" role=\"img\" aria-label=\"RSSI and quality over the recorded window\">";
    for (std::size_t i = 0; i < history.adapters.size(); ++i) {
      out += Chart(history.adapters[i], history, scale, kBlock * static_cast<double>(i));
    }
    out += "</svg></div>";
  }
  out += "<div class=\"card\"><h2>Events</h2>";
  if (history.events.empty()) {
    out += "<p>No events.</p>";
  } else {
    // Takes the tail of the list, which relies on the events being stored oldest first: with five
    // more than kListedEvents, the first five are skipped.
    const std::size_t first = history.events.size() > kListedEvents ? history.events.size() - kListedEvents : 0;
    if (first > 0) {
      out += "<p>The newest " + std::to_string(kListedEvents) + " of " + std::to_string(history.events.size()) +
             "; history.jsonl holds every one.</p>";
    }
    out +=
        "<table class=\"events\"><thead><tr><th>Time</th><th>Adapter</th><th>Event</th><th>What</th></tr></thead>"
        "<tbody>";
    for (std::size_t i = first; i < history.events.size(); ++i) {
      const HistoryEvent& event = history.events[i];
      out += "<tr><td>" + IsoUtc(event.time) + "</td><td>" + EscapeHtml(std::string_view(event.adapter)) + "</td><td>" +
             EscapeHtml(std::string_view(event.kind)) + "</td><td>" + EscapeHtml(std::string_view(event.text)) +
             "</td></tr>";
    }
    out += "</tbody></table>";
  }
  // The first closing tag ends the events card, which both branches above leave open.
  return out + "</div></main></body></html>\n";
}

}  // namespace ulhost::history
