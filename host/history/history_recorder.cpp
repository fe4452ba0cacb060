/*
 * Turns each tick into lines of the recording. Record first compares the clocks with the previous
 * tick's and writes the marks for a gap, a sleep or a set clock, then reads the report, writes a
 * line per sample and after them the events derived from the previous samples. The state kept
 * between calls, the last clocks, samples, tracks and access points, is what the next tick is
 * compared with, so ticks must be passed in their order.
 */
#include "host/history/history_recorder.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/utf8_text.h"
#include "host/reading/report_document.h"
#include "host/watch/watch_jsonl.h"

namespace ulhost::history {
namespace {

using nlohmann::json;

// Seconds below two minutes, minutes from there: 119900 gives "119.9 s", 150000 gives "2.5 min".
std::string Minutes(std::int64_t ms) {
  char text[32];
  if (ms < 120'000) {
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000);
  } else {
    std::snprintf(text, sizeof text, "%.1f min", static_cast<double>(ms) / 60'000);
  }
  return text;
}

}  // namespace

// Dumped without indentation, because the reader takes one line as one object. Bytes that are not
// valid UTF-8 are replaced, where the library's default would throw.
std::string HeaderLine(const RecordingStart& start) {
  return json{{"type", "history"},
              {"schema", 1},
              {"startedAt", IsoUtc(start.startedAt)},
              {"provider", wifi::Utf16ToUtf8(start.provider)},
              {"intervalMs", start.interval.count()},
              {"scanEveryMs", start.scanEvery.count()},
              {"utcOffsetMinutes", start.utcOffsetMinutes},
              {"pid", start.pid}}
      .dump(-1, ' ', false, json::error_handler_t::replace);
}

HistoryRecorder::HistoryRecorder(const std::filesystem::path& folder, const Retention& retention,
                                 const RecordingStart& start, std::optional<WallMs> lastRecorded)
    : writer_(folder, retention, HeaderLine(start)), lastRecorded_(lastRecorded) {}

// The seconds run on the boot clock, so setting the wall clock does not make them jump; only the
// written time follows the wall clock.
watch::SampleTime HistoryRecorder::TimeOf(std::uint64_t tick, const ClockReading& clocks) const {
  const double seconds = first_ ? static_cast<double>(clocks.sinceBoot - first_->sinceBoot) / 1000 : 0.0;
  return {tick, seconds, IsoUtc(clocks.wall)};
}

// The recording's own marks are events of no adapter.
void HistoryRecorder::Mark(const ClockReading& clocks, std::uint64_t tick, const std::string& kind, std::string text,
                           std::optional<WallMs> since, std::optional<WallMs> resumed,
                           std::optional<std::int64_t> setBy) {
  watch::WatchEvent event;
  event.kind = kind;
  event.when = TimeOf(tick, clocks);
  event.text = std::move(text);
  if (since) {
    event.offSince = watch::SampleTime{0, 0, IsoUtc(*since)};
    event.gapSeconds = static_cast<double>(clocks.wall - *since) / 1000;
  }
  // The line is built by the watch's own writer, so marks have the form of its events, and is then
  // parsed again to add the recording's fields. The null index is what tells the reader that the
  // event belongs to no adapter.
  json object = json::parse(watch::EventLine(event));
  object["adapterIndex"] = nullptr;
  object["adapter"] = nullptr;
  object["resumedAt"] = resumed ? json(IsoUtc(*resumed)) : json(nullptr);
  object["clockSetSeconds"] = setBy ? json(static_cast<double>(*setBy) / 1000) : json(nullptr);
  writer_.Write(clocks.wall, object.dump());
}

const std::vector<watch::WatchSample>& HistoryRecorder::Record(std::uint64_t tick, const ClockReading& clocks,
                                                               std::optional<WallMs> resumed, bool scanned,
                                                               std::u16string_view report) {
  // first_ is set before the mark is written, so that the mark's seconds count from this tick and
  // are 0.
  if (!first_) {
    first_ = clocks;
    if (const auto gap = GapAtStart(lastRecorded_, clocks.wall)) {
      Mark(clocks, tick, GapKindName(gap->kind),
           "not recording since " + IsoUtc(gap->from) + ", for " + Minutes(gap->to - gap->from), gap->from,
           std::nullopt, std::nullopt);
    }
  } else if (previous_) {
    const TickChange change = CompareTicks(*previous_, clocks, resumed);
    if (change.slept) {
      // The sleep itself, which is shorter than the marked gap: that one runs from tick to tick
      // and includes the waking time around the sleep.
      const std::int64_t slept = (clocks.sinceBoot - previous_->sinceBoot) - (clocks.awake - previous_->awake);
      Mark(clocks, tick, GapKindName(change.slept->kind),
           "the machine slept for " + Minutes(slept) +
               (change.slept->resumedAt ? ", resumed at " + IsoUtc(*change.slept->resumedAt) : std::string()),
           change.slept->from, change.slept->resumedAt, std::nullopt);
    }
    // Tested apart from the sleep, as one tick can show both.
    if (change.clockSetBy) {
      Mark(clocks, tick, "clock_set",
           std::string("the system clock was set ") + (*change.clockSetBy > 0 ? "ahead" : "back") + " by " +
               Minutes(std::llabs(*change.clockSetBy)),
           std::nullopt, std::nullopt, change.clockSetBy);
    }
  }
  // Stored before the report is read: if an unreadable report left the old reading in place, the
  // next tick would mark the same sleep or clock change again.
  previous_ = clocks;

  // Cleared up front, so an unreadable report returns no samples and no link change. The previous
  // samples stay, and the next readable report is compared with the last readable one.
  current_.clear();
  changed_ = false;
  const watch::SampleTime when = TimeOf(tick, clocks);
  const ReportDocument document = ReadReportDocument(wifi::Utf16ToUtf8(report));
  if (!document.root) {
    writer_.Write(clocks.wall, watch::UnreadableLine(when, document.problem));
    return current_;
  }
  current_ = watch::ReadSamples(*document.root, when);
  // These only grow, so an adapter's state outlasts a report with fewer adapters. They are indexed
  // by sample.adapter, which must stay below their size.
  if (tracks_.size() < current_.size()) tracks_.resize(current_.size());
  if (networks_.size() < current_.size()) networks_.resize(current_.size());
  std::vector<watch::WatchEvent> events;
  for (watch::WatchSample& sample : current_) {
    const watch::WatchSample* before =
        sample.adapter < previousSamples_.size() ? &previousSamples_[sample.adapter] : nullptr;
    std::optional<ConnectedNetwork>& known = networks_[sample.adapter];
    const bool roamCounted =
        before && before->link.roamCount && sample.link.roamCount && *sample.link.roamCount > *before->link.roamCount;
    // Has to come before the fill below, or a sample taken after a roam or a drop would be given
    // the access point it has just left. An unknown association forgets it too.
    if (sample.link.associated != true || roamCounted) known.reset();
    if (!scanned && !sample.link.network && known) sample.link.network = known;
    if (sample.link.network) known = sample.link.network;
    writer_.Write(clocks.wall, watch::SampleLine(sample));
    // Events are held back until every sample is written, so a tick's samples stand before its
    // events in the segment.
    for (watch::WatchEvent& event : watch::DeriveEvents(before, sample, tracks_[sample.adapter])) {
      changed_ = changed_ || event.kind == "disconnected" || event.kind == "reconnected" || event.kind == "roamed";
      events.push_back(std::move(event));
    }
  }
  for (const watch::WatchEvent& event : events) writer_.Write(clocks.wall, watch::EventLine(event));
  // Updated only after all events are derived. An adapter absent from this report keeps its older
  // sample for its next comparison.
  if (previousSamples_.size() < current_.size()) previousSamples_.resize(current_.size());
  for (const watch::WatchSample& sample : current_) previousSamples_[sample.adapter] = sample;
  return current_;
}

}  // namespace ulhost::history
