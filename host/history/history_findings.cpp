// The rules of the history's findings, each with its severity and message;
// the evidence gives the figures.
#include "host/history/history_findings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "base/utf8_text.h"
#include "host/facts/link_facts.h"
#include "host/history/link_timeline.h"

namespace ulhost::history {
namespace {

// "6.0 min", "2.5 h", "40 s".
std::string Length(WallMs ms) {
  // Units change late so that short lengths keep their detail: tenths of a second below 10 s,
  // whole seconds below two minutes, minutes below two hours, then hours. 90'000 ms reads "90 s",
  // not "1.5 min".
  char text[32];
  if (ms < 10'000) {
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000);
  } else if (ms < 120'000) {
    std::snprintf(text, sizeof text, "%.0f s", static_cast<double>(ms) / 1000);
  } else if (ms < 2 * kHourMs) {
    std::snprintf(text, sizeof text, "%.1f min", static_cast<double>(ms) / 60'000);
  } else {
    std::snprintf(text, sizeof text, "%.1f h", static_cast<double>(ms) / kHourMs);
  }
  return text;
}

// Takes a share from 0 to 1, not a percentage: 0.125 gives "12.5 %".
std::string Percent(double share) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f %%", share * 100);
  return text;
}

// "2026-12-23 09:14 UTC".
std::string Minute(WallMs time) {
  // Cuts by position, so it depends on the layout of IsoUtc's text: the date in the first ten
  // characters, hours and minutes from the twelfth. Seconds are dropped, not rounded.
  const std::string iso = IsoUtc(time);
  return iso.substr(0, 10) + " " + iso.substr(11, 5) + " UTC";
}

// Reads both ends without checking them; the rules get here only after FindHistoryFindings has
// turned an empty history away.
std::string Window(const History& history) {
  return "between " + Minute(*history.firstSample) + " and " + Minute(*history.lastSample);
}

// "channel 11 (3), channel 6 (1)": the most frequent first.
template <class Key>
std::string Tally(const std::map<Key, std::size_t>& counts, const std::string& label) {
  // The map hands over its entries in key order and the stable sort keeps that order among equal
  // counts, so the text is the same on every run: channels 1 (2), 6 (1) and 11 (2) come out as 1,
  // 11, 6.
  std::vector<std::pair<Key, std::size_t>> sorted(counts.begin(), counts.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string out;
  for (const auto& [key, count] : sorted) {
    std::string name;
    if constexpr (std::is_same_v<Key, std::string>) {
      name = key;
    } else {
      name = std::to_string(key);
    }
    out += (out.empty() ? "" : ", ") + label + name + " (" + std::to_string(count) + ")";
  }
  return out;
}

// The sign is printed apart from the figures because the hours alone would lose it: -30 / 60 is 0,
// yet the text must read "UTC-00:30".
std::string Offset(int minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "UTC%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                std::abs(minutes) % 60);
  return text;
}

// A title that does not decode becomes an empty one, so the finding itself is still reported. The
// last two fields, the next step and the consequences, stay empty.
Finding AdapterFinding(std::string_view rule, Severity severity, std::string_view message, std::string evidence,
                       const AdapterHistory& adapter) {
  return {rule, severity, message, std::move(evidence), adapter.index, wifi::DecodeUtf8(adapter.title).value_or(u""),
          {},   {}};
}

// Adds up to two findings: one for the drops as a whole, then one if they cluster at an hour of
// the day. Spans off the network not marked as a disconnect count for neither.
void Disconnects(const History& history, const AdapterHistory& adapter, const LinkTimeline& timeline,
                 std::vector<Finding>& out) {
  // Points into timeline.off, which must stay unchanged while these are in use.
  std::vector<const OffSpan*> drops;
  for (const OffSpan& span : timeline.off) {
    if (span.disconnect) drops.push_back(&span);
  }
  if (drops.empty()) return;
  WallMs longest = 0, total = 0;
  // Empty until a drop with a known RSSI comes by; value_or then seeds each with that first
  // reading, so no made-up starting value can win the comparison.
  std::optional<long long> weakest, strongest;
  std::map<long long, std::size_t> channels;
  std::map<std::string, std::size_t> bssids;
  for (const OffSpan* drop : drops) {
    const WallMs length = drop->to - drop->from;
    longest = std::max(longest, length);
    total += length;
    if (drop->rssiBefore) {
      weakest = std::min(weakest.value_or(*drop->rssiBefore), *drop->rssiBefore);
      strongest = std::max(strongest.value_or(*drop->rssiBefore), *drop->rssiBefore);
    }
    if (drop->channelBefore) ++channels[*drop->channelBefore];
    if (!drop->bssidBefore.empty()) ++bssids[drop->bssidBefore];
  }
  std::string evidence = std::to_string(drops.size()) + (drops.size() == 1 ? " disconnect " : " disconnects ") +
                         Window(history) + "; longest " + Length(longest) + ", " + Length(total) + " off in all";
  if (strongest) {
    evidence += drops.size() == 1
                    ? "; at " + DbmText(*strongest) + " before it"
                    : "; each at " + DbmText(*strongest) + " or worse before it (weakest " + DbmText(*weakest) + ")";
  }
  if (!channels.empty()) evidence += "; on " + Tally(channels, "channel ");
  if (!bssids.empty()) evidence += "; from " + Tally(bssids, "");
  // The first few, each where it happened.
  constexpr std::size_t kListed = 5;
  for (std::size_t i = 0; i < drops.size() && i < kListed; ++i) {
    const OffSpan& drop = *drops[i];
    evidence += "; " + Minute(drop.from) + " off " + Length(drop.to - drop.from) + (drop.open ? "+" : "");
    if (!drop.bssidBefore.empty()) evidence += " from " + drop.bssidBefore;
    if (drop.rssiBefore) evidence += " at " + DbmText(*drop.rssiBefore);
  }
  if (drops.size() > kListed) evidence += "; and " + std::to_string(drops.size() - kListed) + " more";
  // Either limit is enough: three drops of five seconds are serious, and so is a single one of ten
  // minutes, while two drops of four minutes each stay a warning.
  const bool serious = drops.size() >= kSeriousDisconnects || total >= kSeriousOffMs;
  out.push_back(AdapterFinding("history-disconnects", serious ? Severity::Serious : Severity::Warning,
                               "The link dropped in the recorded history.", std::move(evidence), adapter));

  // The finding above is already stored at this point; only the search for a recurring hour is
  // given up.
  if (drops.size() < kRecurringFrom) return;
  // Of each local hour of the day, its drops and the days they fell on.
  std::array<std::size_t, 24> byHour{};
  std::array<std::set<WallMs>, 24> days;
  for (const OffSpan* drop : drops) {
    // One offset shifts the whole history, so a drop is placed by that offset whatever its date.
    const WallMs local = drop->from + history.utcOffsetMinutes * 60'000LL;
    // The remainder of a negative time is negative in C++; adding a day and taking the remainder
    // again keeps the index within 0 to 23. One millisecond before zero lands in hour 23.
    const auto hour = static_cast<std::size_t>(((local % kDayMs) + kDayMs) % kDayMs / kHourMs);
    ++byHour[hour];
    // A set, so that several drops in the same hour of one day count as one day.
    days[hour].insert(local / kDayMs);
  }
  // Of equal counts the earliest hour is taken. The half is tested by doubling, in whole numbers:
  // of five drops, two in the hour are too few (4 < 5) and three are enough.
  const auto busiest = std::max_element(byHour.begin(), byHour.end());
  const int hour = static_cast<int>(busiest - byHour.begin());
  // A time of day recurs on several days, not within one hour of one day.
  if (*busiest * 2 < drops.size() || days[static_cast<std::size_t>(hour)].size() < 2) return;
  char text[96];
  // The remainder turns the end of the last hour into 00:00 instead of 24:00.
  std::snprintf(text, sizeof text, "%zu of %zu disconnects between %02d:00 and %02d:00 local time (%s)", *busiest,
                drops.size(), hour, (hour + 1) % 24, Offset(history.utcOffsetMinutes).c_str());
  out.push_back(AdapterFinding("history-recurring-time", Severity::Warning, "The drops recur at the same time of day.",
                               text, adapter));
}

void WeakSignal(const History& history, const AdapterHistory& adapter, const LinkTimeline& timeline,
                std::vector<Finding>& out) {
  // Without measured time there is no share to tell, and the divisions below would be by zero.
  if (timeline.measuredMs <= 0) return;
  // The weaker limit decides whether there is a finding, the stronger one only its severity. Of 60
  // measured minutes, 9 below kWeakDbm and 3 below kVeryWeakDbm (15 % and 5 %) give a warning; 9
  // and 8 give a serious one.
  const double below75 = static_cast<double>(timeline.below75Ms) / static_cast<double>(timeline.measuredMs);
  const double below85 = static_cast<double>(timeline.below85Ms) / static_cast<double>(timeline.measuredMs);
  if (below75 < kWeakShare) return;
  out.push_back(AdapterFinding("history-weak-signal", below85 >= kWeakShare ? Severity::Serious : Severity::Warning,
                               "The signal was weak for much of the recorded time.",
                               Percent(below75) + " of the time on the network below " + DbmText(kWeakDbm) + ", " +
                                   Percent(below85) + " below " + DbmText(kVeryWeakDbm) + ", of " +
                                   Length(timeline.measuredMs) + " recorded " + Window(history),
                               adapter));
}

void Roaming(const History& history, const AdapterHistory& adapter, const LinkTimeline& timeline,
             std::vector<Finding>& out) {
  if (timeline.roams.empty()) return;
  // Counted by hour of the clock, not by a sliding hour: four roams just before ten and four just
  // after make two hours of four, below the limit of six.
  std::map<WallMs, std::size_t> byHour;
  for (const Roam& roam : timeline.roams) ++byHour[HourStart(roam.time)];
  // There is at least one roam here, so the map has an entry and the result can be dereferenced.
  const auto busiest =
      std::max_element(byHour.begin(), byHour.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (busiest->second < kManyRoamsPerHour) return;
  char perHour[32];
  // Less than an hour on the network counts as a full one, so 8 roams in 20 minutes read 8.0 per
  // hour, not 24.0, and no time at all does not divide by zero.
  const double hours = std::max(static_cast<double>(timeline.associatedMs) / kHourMs, 1.0);
  std::snprintf(perHour, sizeof perHour, "%.1f", static_cast<double>(timeline.roams.size()) / hours);
  out.push_back(AdapterFinding("history-frequent-roaming", Severity::Warning,
                               "The adapter roamed between access points often.",
                               std::to_string(timeline.roams.size()) + " roams " + Window(history) + ", " + perHour +
                                   " per hour on the network; " + std::to_string(busiest->second) +
                                   " in the hour from " + Minute(busiest->first),
                               adapter));
}

void Gaps(const History& history, std::vector<Finding>& out) {
  WallMs notRecording = 0, asleep = 0, longest = 0;
  const RecordingGap* longestGap = nullptr;
  std::size_t count = 0;
  for (const MarkedGap& marked : history.gaps) {
    const WallMs length = marked.gap.to - marked.gap.from;
    // Gaps without a positive length are left out of the count as well as the sums.
    if (length <= 0) continue;
    ++count;
    (marked.gap.kind == GapKind::Asleep ? asleep : notRecording) += length;
    if (length > longest) {
      longest = length;
      longestGap = &marked.gap;
    }
  }
  // Past this line longestGap is set: a counted gap is longer than 0, so the first one already
  // beat the starting value of longest.
  if (count == 0) return;
  std::string parts = notRecording > 0 ? Length(notRecording) + " not recording" : "";
  if (asleep > 0) parts += (parts.empty() ? "" : ", ") + Length(asleep) + " asleep";
  out.push_back({"history-gaps",
                 Severity::Warning,
                 "The recording has gaps: the history says nothing of them.",
                 std::to_string(count) + (count == 1 ? " gap" : " gaps") + " " + Window(history) + ": " + parts +
                     "; the longest " + Length(longest) + " from " + Minute(longestGap->from) + " (" +
                     GapKindName(longestGap->kind) + ")",
                 std::nullopt,
                 {},
                 {},
                 {}});
}

}  // namespace

// Runs the rules adapter by adapter, then the gaps once, since they concern the recording as a
// whole. The rules rely on the early return for an empty history.
std::vector<Finding> FindHistoryFindings(const History& history) {
  std::vector<Finding> findings;
  if (history.empty()) return findings;
  for (const AdapterHistory& adapter : history.adapters) {
    const LinkTimeline timeline = ReadTimeline(adapter, history);
    Disconnects(history, adapter, timeline, findings);
    WeakSignal(history, adapter, timeline, findings);
    Roaming(history, adapter, timeline, findings);
  }
  Gaps(history, findings);
  // Serious is declared before Warning, so the smaller value comes first; reordering the enum
  // would turn the list round. The stable sort keeps adapters and rules in the order they were
  // added within a severity.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
  return findings;
}

}  // namespace ulhost::history
