#include "host/watch/watch_recorder.h"

#include "base/utf8_text.h"
#include "host/reading/report_document.h"

namespace ulhost::watch {

WatchRecorder::WatchRecorder(const std::filesystem::path& folder, const WatchWindow& window)
    : csv_(folder / "watch.csv"), jsonl_(folder / "watch.jsonl"), html_(folder, window), summary_(window) {
  jsonl_.Start(window);
}

const std::vector<WatchSample>& WatchRecorder::Record(const SampleTime& when, std::u16string_view report) {
  current_.clear();
  const ReportDocument document = ReadReportDocument(wifi::Utf16ToUtf8(report));
  if (!document.root) {
    summary_.Unreadable();
    jsonl_.Unreadable(when, document.problem);
    return current_;
  }
  current_ = ReadSamples(*document.root, when);
  for (WatchSample& sample : current_) {
    if (sample.adapter < previous_.size()) CarryForward(sample, previous_[sample.adapter]);
  }
  if (tracks_.size() < current_.size()) tracks_.resize(current_.size());
  std::vector<WatchEvent> events;
  for (const WatchSample& sample : current_) {
    csv_.Row(sample);
    jsonl_.Sample(sample);
    summary_.Sample(sample);
    const WatchSample* before = sample.adapter < previous_.size() ? &previous_[sample.adapter] : nullptr;
    for (WatchEvent& event : DeriveEvents(before, sample, tracks_[sample.adapter])) {
      events.push_back(std::move(event));
    }
  }
  // The chart's marks go first, so that a roam's marker stands on its sample.
  html_.Samples(current_);
  for (const WatchEvent& event : events) {
    jsonl_.Event(event);
    html_.Event(event);
    summary_.Event(event);
  }
  if (previous_.size() < current_.size()) previous_.resize(current_.size());
  for (const WatchSample& sample : current_) previous_[sample.adapter] = sample;
  return current_;
}

void WatchRecorder::Overran(const Overrun& overrun) { jsonl_.Overran(overrun); }

std::string WatchRecorder::Finish(const TickOutcome& ticks, std::string endedUtc, double seconds) {
  for (std::size_t i = 0; i < tracks_.size() && i < previous_.size(); ++i) {
    if (tracks_[i].disconnectedSince)
      summary_.OpenGap(*tracks_[i].disconnectedSince, previous_[i].when, previous_[i].title);
  }
  summary_.Finish(ticks, std::move(endedUtc), seconds);
  jsonl_.Summary(summary_);
  html_.Finish(summary_);
  return summary_.Text();
}

}  // namespace ulhost::watch
