/*
 * Walks an adapter's samples once, in time order, and judges each against the one before it. A gap
 * between the two breaks the chain: an open off span is ended there, the known access point is
 * forgotten, and neither a drop nor a roam nor any duration is read across it.
 */
#include "host/history/link_timeline.h"

#include <algorithm>

#include "host/facts/link_facts.h"
#include "host/history/history_reader.h"

namespace ulhost::history {
namespace {

// A gap that merely touches one of the two samples does not part them, nor does one of no length.
bool GapBetween(const History& history, WallMs from, WallMs to) {
  if (to - from > GapThreshold(history.interval).count()) return true;
  return std::any_of(history.gaps.begin(), history.gaps.end(),
                     [&](const MarkedGap& g) { return g.gap.from < to && g.gap.to > from && g.gap.to > g.gap.from; });
}

}  // namespace

LinkTimeline ReadTimeline(const AdapterHistory& adapter, const History& history) {
  LinkTimeline timeline;
  const std::vector<HistorySample>& samples = adapter.samples;
  std::optional<OffSpan> off;
  // The scan list is read now and then; its access point holds until the
  // next one or a drop.
  std::string bssid;
  std::optional<long long> channel;
  const HistorySample* before = nullptr;
  for (const HistorySample& sample : samples) {
    const bool broken = before == nullptr || GapBetween(history, before->time, sample.time);
    // Nobody saw the adapter come back, so the span keeps its last sample off the network as its
    // end.
    if (broken && off) {
      off->open = true;
      timeline.off.push_back(*off);
      off.reset();
    }
    if (broken) bssid.clear();
    // The time between two samples is credited to the state of the earlier one: associated at 0 s
    // and off at 10 s adds 10 s of association.
    if (!broken && before->associated != false) {
      const WallMs span = sample.time - before->time;
      if (before->associated == true) timeline.associatedMs += span;
      if (before->associated == true && before->rssi) {
        timeline.measuredMs += span;
        if (*before->rssi < kWeakDbm) timeline.below75Ms += span;
        if (*before->rssi < kVeryWeakDbm) timeline.below85Ms += span;
      }
    }
    if (sample.associated == false) {
      if (off) {
        off->to = sample.time;
      } else {
        off = OffSpan{sample.time, sample.time, false, false, {}, {}, {}};
        // Only a drop seen between two neighbouring samples is a disconnect; a window or a stretch
        // that begins off the network is not.
        if (!broken && before->associated == true) {
          off->disconnect = true;
          off->rssiBefore = before->rssi;
          off->channelBefore = channel;
          off->bssidBefore = bssid;
        }
      }
      // Forgotten here, so that coming back on another access point is not taken for a roam.
      bssid.clear();
      channel.reset();
    } else if (sample.associated == true) {
      if (off) {
        off->to = sample.time;
        timeline.off.push_back(*off);
        off.reset();
      } else if (!broken && before->associated == true) {
        // The counter also catches roams between scans, when the sample names no access point;
        // both ends then show the last one known. A sample without a known association neither
        // begins nor ends an off span.
        const bool moved = !bssid.empty() && !sample.bssid.empty() && sample.bssid != bssid;
        const bool counted = before->roamCount && sample.roamCount && *sample.roamCount > *before->roamCount;
        if (moved || counted)
          timeline.roams.push_back({sample.time, bssid, sample.bssid.empty() ? bssid : sample.bssid});
      }
      if (!sample.bssid.empty()) bssid = sample.bssid;
      if (sample.channel) channel = sample.channel;
    }
    before = &sample;
  }
  if (off) {
    off->open = true;
    timeline.off.push_back(*off);
  }
  return timeline;
}

}  // namespace ulhost::history
