#include "host/watch/watch_summary.h"

#include <cstdio>

#include "base/utf8_text.h"

namespace ulhost::watch {
namespace {

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

void WatchSummary::Sample(const WatchSample& sample) {
  ++rows_;
  const auto rssi = sample.link.signal.rssi;
  if (!rssi || sample.link.associated == false) return;
  if (!weakest_ || *rssi < weakest_->rssi) weakest_ = Weakest{*rssi, sample.when, sample.title};
}

void WatchSummary::Event(const WatchEvent& event) {
  ++counts_[event.kind];
  if (event.offSince && event.gapSeconds) ConsiderGap({*event.gapSeconds, *event.offSince, event.title, false});
}

void WatchSummary::OpenGap(const SampleTime& since, const SampleTime& last, const std::u16string& title) {
  ConsiderGap({last.seconds - since.seconds, since, title, true});
}

void WatchSummary::ConsiderGap(Gap gap) {
  if (!longestGap_ || gap.seconds > longestGap_->seconds) longestGap_ = std::move(gap);
}

void WatchSummary::Finish(const TickOutcome& ticks, std::string endedUtc, double seconds) {
  ticks_ = ticks;
  endedUtc_ = std::move(endedUtc);
  seconds_ = seconds;
}

std::vector<std::pair<std::string, long long>> WatchSummary::EventsByKind() const {
  std::vector<std::pair<std::string, long long>> kinds;
  for (const EventRule& rule : EventRules()) {
    const auto found = counts_.find(rule.kind);
    if (found != counts_.end()) kinds.emplace_back(found->first, found->second);
  }
  return kinds;
}

std::optional<WorstMoment> WatchSummary::Worst() const {
  if (longestGap_) {
    return WorstMoment{longestGap_->since, longestGap_->title,
                       "off the network for " + Fixed(longestGap_->seconds) + " s" +
                           (longestGap_->open ? ", still off at the end" : "")};
  }
  if (weakest_) return WorstMoment{weakest_->when, weakest_->title, "RSSI " + std::to_string(weakest_->rssi) + " dBm"};
  return std::nullopt;
}

std::string WatchSummary::Text() const {
  std::string out = "Wi-Fi watch of " + wifi::Utf16ToUtf8(window_.provider) + "\n";
  out += "  window:  " + window_.startedUtc + " to " + endedUtc_ + ", " + Fixed(seconds_) + " s of " +
         DurationText(window_.length) + ", every " + DurationText(window_.interval) +
         (ticks_.stopped ? "; ended early by the user" : "") + "\n";
  out += "  samples: " + std::to_string(ticks_.samples) + " (" + std::to_string(rows_) + " adapter rows)";
  if (ticks_.overruns > 0) {
    out += "; " + std::to_string(ticks_.overruns) + " overran, " + std::to_string(ticks_.skipped) + " ticks skipped";
  }
  if (unreadable_ > 0) out += "; " + std::to_string(unreadable_) + " reports not well-formed";
  out += "\n  events:  ";
  const auto kinds = EventsByKind();
  if (kinds.empty()) out += "none";
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    out += (i == 0 ? "" : ", ") + kinds[i].first + " " + std::to_string(kinds[i].second);
  }
  out += "\n  worst:   ";
  const auto worst = Worst();
  out += worst ? worst->when.utc + ", " + wifi::Utf16ToUtf8(worst->title) + ": " + worst->text : "nothing to tell";
  return out + "\n";
}

}  // namespace ulhost::watch
