#include "host/watch/watch_jsonl.h"

#include <nlohmann/json.hpp>

#include "base/utf8_text.h"
#include "host/common/host_error.h"
#include "host/watch/sample_columns.h"

namespace ulhost::watch {
namespace {

using nlohmann::json;

struct JsonValue {
  json operator()(std::monostate) const { return nullptr; }
  template <class T>
  json operator()(const T& value) const {
    return value;
  }
};

// Every key is always there, as in report.json: what an event does not
// carry is null.
template <class T>
void Put(json& object, const char* key, const std::optional<T>& value) {
  object[key] = value ? json(*value) : json(nullptr);
}

void Put(json& object, const char* key, const std::u16string& text) {
  object[key] = text.empty() ? json(nullptr) : json(wifi::Utf16ToUtf8(text));
}

json When(const char* type, const SampleTime& when) {
  return {{"type", type}, {"time", when.utc}, {"seconds", when.seconds}, {"tick", when.tick}};
}

}  // namespace

WatchJsonl::WatchJsonl(const std::filesystem::path& path) : file_(path, std::ios::binary | std::ios::trunc) {
  if (!file_) throw Failure("cannot write " + path.string());
}

void WatchJsonl::Line(const std::string& text) {
  file_ << text << '\n';
  file_.flush();
}

void WatchJsonl::Start(const WatchWindow& window) {
  Line(json{{"type", "watch"},
            {"schema", 2},
            {"startedAt", window.startedUtc},
            {"provider", wifi::Utf16ToUtf8(window.provider)},
            {"intervalMs", window.interval.count()},
            {"durationMs", window.length.count()},
            {"redacted", window.redacted}}
           .dump());
}

std::string SampleLine(const WatchSample& sample) {
  json object = When("sample", sample.when);
  // Counted from 1, as report.json counts its adapters.
  object["adapterIndex"] = sample.adapter + 1;
  for (const SampleColumn& column : SampleColumns()) {
    if (object.contains(column.name)) continue;
    object[column.name] = std::visit(JsonValue{}, column.value(sample));
  }
  json failing = json::array();
  for (const std::u16string& section : sample.failingSections) failing.push_back(wifi::Utf16ToUtf8(section));
  object["failingSections"] = std::move(failing);
  // Texts from the report were UTF-16; a lone surrogate became U+FFFD on
  // the way, so nothing here is left to replace, but a dump never throws.
  return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string EventLine(const WatchEvent& event) {
  json object = When("event", event.when);
  object["kind"] = event.kind;
  object["adapterIndex"] = event.adapter + 1;
  object["adapter"] = wifi::Utf16ToUtf8(event.title);
  object["text"] = event.text;
  object["offSince"] = event.offSince ? json(event.offSince->utc) : json(nullptr);
  Put(object, "gapSeconds", event.gapSeconds);
  Put(object, "fromBssid", event.fromBssid);
  Put(object, "toBssid", event.toBssid);
  Put(object, "fromChannel", event.fromChannel);
  Put(object, "toChannel", event.toChannel);
  Put(object, "rssiBeforeDbm", event.rssiBefore);
  Put(object, "rssiAfterDbm", event.rssiAfter);
  Put(object, "thresholdDbm", event.thresholdDbm);
  Put(object, "txRetriesPct", event.txRetriesPercent);
  Put(object, "samples", event.samples);
  Put(object, "section", event.section);
  return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

void WatchJsonl::Overran(const Overrun& overrun) {
  Line(json{{"type", "overrun"},
            {"tick", overrun.tick},
            {"lateMs", overrun.lateBy.count()},
            {"skippedTicks", overrun.skipped}}
           .dump());
}

std::string UnreadableLine(const SampleTime& when, const std::string& problem) {
  json object = When("unreadableReport", when);
  object["problem"] = problem;
  return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

void WatchJsonl::Sample(const WatchSample& sample) { Line(SampleLine(sample)); }

void WatchJsonl::Event(const WatchEvent& event) { Line(EventLine(event)); }

void WatchJsonl::Unreadable(const SampleTime& when, const std::string& problem) { Line(UnreadableLine(when, problem)); }

void WatchJsonl::Summary(const WatchSummary& summary) {
  json byKind = json::array();
  for (const auto& [kind, count] : summary.EventsByKind()) byKind.push_back({{"kind", kind}, {"count", count}});
  json object{{"type", "summary"},
              {"startedAt", summary.window().startedUtc},
              {"endedAt", summary.endedUtc()},
              {"seconds", summary.seconds()},
              {"samples", summary.ticks().samples},
              {"rows", summary.rows()},
              {"overruns", summary.ticks().overruns},
              {"skippedTicks", summary.ticks().skipped},
              {"unreadableReports", summary.unreadable()},
              {"stoppedEarly", summary.ticks().stopped},
              {"events", std::move(byKind)}};
  const auto worst = summary.Worst();
  object["worst"] =
      worst ? json{{"time", worst->when.utc}, {"adapter", wifi::Utf16ToUtf8(worst->title)}, {"text", worst->text}}
            : json(nullptr);
  Line(object.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace ulhost::watch
