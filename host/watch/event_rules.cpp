#include "host/watch/event_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/utf8_text.h"
#include "host/facts/link_facts.h"

namespace ulhost::watch {
namespace {

using wifi::Utf16ToUtf8;

bool Associated(const WatchSample& sample) { return sample.link.associated == true; }
bool Unassociated(const WatchSample& sample) { return sample.link.associated == false; }

// A reading taken while the adapter is off its network says nothing about the link.
std::optional<long long> LinkRssi(const WatchSample& sample) {
  return Unassociated(sample) ? std::nullopt : sample.link.signal.rssi;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

// "00:1B:2F:6A:10:C2 (channel 36, -48 dBm)", as much of it as is known.
std::string AccessPoint(const WatchSample& sample) {
  const auto& network = sample.link.network;
  std::string text = network && !network->bssid.empty() ? Utf16ToUtf8(network->bssid) : "an unknown access point";
  std::string details;
  if (network && network->channel) details = "channel " + std::to_string(*network->channel);
  if (sample.link.signal.rssi) details += (details.empty() ? "" : ", ") + DbmText(*sample.link.signal.rssi);
  return details.empty() ? text : text + " (" + details + ")";
}

// The rule's kind is set by DeriveEvents, from the table.
WatchEvent Event(const WatchSample& now, std::string text) {
  WatchEvent event;
  event.when = now.when;
  event.adapter = now.adapter;
  event.title = now.title;
  event.text = std::move(text);
  return event;
}

void Disconnected(const WatchSample* before, const WatchSample& now, AdapterTrack& track,
                  std::vector<WatchEvent>& out) {
  if (!Unassociated(now)) return;
  // A watch that begins off the network times its first gap from there.
  if (before == nullptr) {
    track.disconnectedSince = now.when;
    return;
  }
  if (!Associated(*before)) return;
  track.disconnectedSince = now.when;
  WatchEvent event = Event(now, "disconnected from " + AccessPoint(*before));
  if (before->link.network) {
    event.fromBssid = before->link.network->bssid;
    event.fromChannel = before->link.network->channel;
  }
  event.rssiBefore = before->link.signal.rssi;
  out.push_back(std::move(event));
}

void Reconnected(const WatchSample* before, const WatchSample& now, AdapterTrack& track, std::vector<WatchEvent>& out) {
  if (before == nullptr || !Unassociated(*before) || !Associated(now)) return;
  WatchEvent event = Event(now, "reconnected to " + AccessPoint(now));
  if (track.disconnectedSince) {
    event.offSince = track.disconnectedSince;
    // To the millisecond, as the clock measures it.
    event.gapSeconds = std::round((now.when.seconds - track.disconnectedSince->seconds) * 1000) / 1000;
    event.text += " after " + Seconds(*event.gapSeconds);
  }
  if (now.link.network) {
    event.toBssid = now.link.network->bssid;
    event.toChannel = now.link.network->channel;
  }
  event.rssiAfter = now.link.signal.rssi;
  track.disconnectedSince.reset();
  out.push_back(std::move(event));
}

void Roamed(const WatchSample* before, const WatchSample& now, AdapterTrack&, std::vector<WatchEvent>& out) {
  if (before == nullptr || !Associated(*before) || !Associated(now)) return;
  const auto& from = before->link.network;
  const auto& to = now.link.network;
  const bool moved = from && to && !from->bssid.empty() && !to->bssid.empty() && from->bssid != to->bssid;
  // The counter also tells of a roam there and back between two samples.
  const bool counted = before->link.roamCount && now.link.roamCount && *now.link.roamCount > *before->link.roamCount;
  if (!moved && !counted) return;
  WatchEvent event = Event(now, "roamed from " + AccessPoint(*before) + " to " + AccessPoint(now));
  if (from) {
    event.fromBssid = from->bssid;
    event.fromChannel = from->channel;
  }
  if (to) {
    event.toBssid = to->bssid;
    event.toChannel = to->channel;
  }
  event.rssiBefore = before->link.signal.rssi;
  event.rssiAfter = now.link.signal.rssi;
  out.push_back(std::move(event));
}

template <long long kThreshold>
void RssiFell(const WatchSample* before, const WatchSample& now, AdapterTrack&, std::vector<WatchEvent>& out) {
  const auto was = before ? LinkRssi(*before) : std::nullopt;
  const auto is = LinkRssi(now);
  if (!was || !is || !(*was >= kThreshold && *is < kThreshold)) return;
  WatchEvent event =
      Event(now, "RSSI fell below " + DbmText(kThreshold) + ": " + DbmText(*is) + " (was " + DbmText(*was) + ")");
  event.thresholdDbm = kThreshold;
  event.rssiBefore = was;
  event.rssiAfter = is;
  out.push_back(std::move(event));
}

template <long long kThreshold>
void RssiRecovered(const WatchSample* before, const WatchSample& now, AdapterTrack&, std::vector<WatchEvent>& out) {
  const auto was = before ? LinkRssi(*before) : std::nullopt;
  const auto is = LinkRssi(now);
  if (!was || !is || !(*was < kThreshold && *is >= kThreshold)) return;
  WatchEvent event = Event(now, "RSSI recovered to " + DbmText(kThreshold) + " or better: " + DbmText(*is) + " (was " +
                                    DbmText(*was) + ")");
  event.thresholdDbm = kThreshold;
  event.rssiBefore = was;
  event.rssiAfter = is;
  out.push_back(std::move(event));
}

void HighRetries(const WatchSample*, const WatchSample& now, AdapterTrack& track, std::vector<WatchEvent>& out) {
  const auto retries = now.link.signal.txRetriesPercent;
  if (!retries || *retries <= kHighTxRetriesPercent || Unassociated(now)) {
    track.highRetrySamples = 0;
    return;
  }
  // Once per run of high samples, when it has lasted long enough to matter.
  if (++track.highRetrySamples != kHighRetrySamples) return;
  WatchEvent event = Event(now, "transmit retries above " + std::to_string(kHighTxRetriesPercent) + " % for " +
                                    std::to_string(kHighRetrySamples) + " samples: " + std::to_string(*retries) + " %");
  event.txRetriesPercent = retries;
  event.samples = kHighRetrySamples;
  out.push_back(std::move(event));
}

void SectionFailing(const WatchSample* before, const WatchSample& now, AdapterTrack&, std::vector<WatchEvent>& out) {
  if (before == nullptr) return;
  for (const std::u16string& section : now.failingSections) {
    const auto& was = before->failingSections;
    if (std::find(was.begin(), was.end(), section) != was.end()) continue;
    WatchEvent event = Event(now, "the " + Utf16ToUtf8(section) + " call began failing");
    event.section = section;
    out.push_back(std::move(event));
  }
}

constexpr EventRule kRules[] = {
    {"disconnected", Disconnected},
    {"reconnected", Reconnected},
    {"roamed", Roamed},
    {"rssi_below_75", RssiFell<kWeakDbm>},
    {"rssi_recovered_75", RssiRecovered<kWeakDbm>},
    {"rssi_below_85", RssiFell<kVeryWeakDbm>},
    {"rssi_recovered_85", RssiRecovered<kVeryWeakDbm>},
    {"tx_retries_high", HighRetries},
    {"section_failing", SectionFailing},
};

}  // namespace

std::span<const EventRule> EventRules() { return kRules; }

std::vector<WatchEvent> DeriveEvents(const WatchSample* before, const WatchSample& now, AdapterTrack& track) {
  std::vector<WatchEvent> events;
  for (const EventRule& rule : kRules) {
    const std::size_t first = events.size();
    rule.check(before, now, track, events);
    for (std::size_t i = first; i < events.size(); ++i) events[i].kind = rule.kind;
  }
  return events;
}

}  // namespace ulhost::watch
