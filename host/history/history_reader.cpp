/*
 * Turns a folder's segments into one History for a window. Segments whose hour overlaps the window
 * are read line by line, each line is typed and timed, and the lines inside the window are sorted
 * by time before any is interpreted. One pass then hands samples, events and gaps to their places
 * and keeps each line's text. Only after that pass are unmarked holes found from the sample times,
 * since they must be held against the marked gaps, and the gaps clipped to the window and sorted.
 */
#include "host/history/history_reader.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "host/history/segment_files.h"

namespace ulhost::history {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gap is an event line whose kind names a gap; Other is a whole, timed line of an unknown type,
// which is kept as text and otherwise passed over.
enum class LineType { Header, Sample, Event, Gap, Other };

// The parsed object serves the fields; the text is kept beside it so that the line can be passed
// on exactly as it was written.
struct Line {
  WallMs time = 0;
  LineType type = LineType::Other;
  json object;
  std::string text;
};

// A null, as the recorder writes for a time it does not know, reads the same as a missing key:
// nothing.
std::optional<WallMs> TimeOf(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return ParseIsoUtc(found->get_ref<const std::string&>());
}

// A damaged or foreign line may hold any number: only a whole one that the
// field's type can hold is taken, since converting anything else is undefined.
template <class T>
std::optional<T> WholeNumber(const json& value) {
  // The unsigned case comes first because the library's is_number_integer is true for unsigned
  // values too, and one above the signed 64-bit range would not survive being read as signed.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (std::cmp_greater(n, std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(n);
  }
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (std::cmp_less(n, std::numeric_limits<T>::min()) || std::cmp_greater(n, std::numeric_limits<T>::max())) {
      return std::nullopt;
    }
    return static_cast<T>(n);
  }
  // Fractions end here, even one written as 3.0, and so do values that are no numbers.
  return std::nullopt;
}

// A missing key and a value of the wrong type both give nothing, so one bad field costs that field
// and not the whole line.
template <class T>
std::optional<T> Get(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  if constexpr (std::is_same_v<T, bool>) {
    if (!found->is_boolean()) return std::nullopt;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!found->is_string()) return std::nullopt;
  } else {
    return WholeNumber<T>(*found);
  }
  return found->get<T>();
}

std::string Text(const json& object, const char* key) { return Get<std::string>(object, key).value_or(""); }

// One line, typed and timed; nothing for a damaged one.
std::optional<Line> ParseLine(std::string text) {
  // With exceptions turned off, text that does not parse comes back as a discarded value, which is
  // not an object and so fails the next test.
  json object = json::parse(text, nullptr, false);
  if (!object.is_object()) return std::nullopt;
  const std::string type = Text(object, "type");
  Line line;
  std::optional<WallMs> time;
  if (type == "history") {
    line.type = LineType::Header;
    time = TimeOf(object, "startedAt");
  } else {
    time = TimeOf(object, "time");
    if (type == "sample") {
      line.type = LineType::Sample;
    } else if (type == "event") {
      line.type = GapKindNamed(Text(object, "kind")) ? LineType::Gap : LineType::Event;
    }
  }
  // A whole JSON object without a readable time counts as damaged too: it could be neither sorted
  // nor held against the window.
  if (!time) return std::nullopt;
  line.time = *time;
  line.object = std::move(object);
  line.text = std::move(text);
  return line;
}

// Adds to `damaged` without resetting it, so one counter can run over many segments. A file that
// cannot be opened gives no lines and counts nothing.
std::vector<Line> ReadSegment(const fs::path& path, std::size_t& damaged) {
  std::vector<Line> lines;
  std::ifstream file(path, std::ios::binary);
  for (std::string text; std::getline(file, text);) {
    // Binary mode leaves the carriage return of a CRLF ending in place, so it is dropped here;
    // blank lines are no damage.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty()) continue;
    if (auto line = ParseLine(std::move(text))) {
      lines.push_back(std::move(*line));
    } else {
      ++damaged;
    }
  }
  return lines;
}

// Figures that are missing, null or out of range stay empty and do not become 0, which would pass
// for a measurement.
HistorySample SampleOf(const Line& line) {
  const json& o = line.object;
  HistorySample sample;
  sample.time = line.time;
  sample.associated = Get<bool>(o, "associated");
  sample.rssi = Get<long long>(o, "rssiDbm");
  sample.quality = Get<long long>(o, "quality");
  sample.channel = Get<long long>(o, "channel");
  sample.txRetries = Get<long long>(o, "txRetriesPct");
  sample.missedBeacons = Get<long long>(o, "missedBeaconsPct");
  sample.roamCount = Get<long long>(o, "roamCount");
  sample.bssid = Text(o, "bssid");
  return sample;
}

HistoryEvent EventOf(const Line& line) {
  const json& o = line.object;
  return {line.time, Text(o, "kind"), Text(o, "adapter"), Text(o, "text"), Text(o, "fromBssid"), Text(o, "toBssid")};
}

// Finds or adds the adapter by index and title together, so another adapter that turns up at the
// same index gets its own entry. The reference points into a vector that the next call may grow:
// use it at once.
AdapterHistory& AdapterOf(History& history, const json& object) {
  // The lines count adapters from 1, as report.json does; here from 0.
  const std::size_t index = std::max<std::size_t>(Get<std::size_t>(object, "adapterIndex").value_or(1), 1) - 1;
  const std::string title = Text(object, "adapter");
  for (AdapterHistory& adapter : history.adapters) {
    if (adapter.index == index && adapter.title == title) return adapter;
  }
  history.adapters.push_back({index, title, {}, {}});
  return history.adapters.back();
}

// One gap must span both ends by itself, give or take a second. A gap from 10:00:00.400 to
// 10:05:00 covers samples at 10:00:00 and 10:05:00; two gaps that only cover the stretch together
// do not.
bool Covered(const std::vector<MarkedGap>& gaps, WallMs from, WallMs to) {
  constexpr WallMs kNear = 1000;
  return std::any_of(gaps.begin(), gaps.end(),
                     [&](const MarkedGap& g) { return g.gap.from <= from + kNear && g.gap.to >= to - kNear; });
}

}  // namespace

// Three ticks, but at least five seconds beyond one: 10 s gives 30 s, while 1 s gives 6 s and not
// 3 s, so that short intervals tolerate a slow tick.
std::chrono::milliseconds GapThreshold(std::chrono::milliseconds interval) {
  return std::max(interval * 3, interval + std::chrono::milliseconds(5000));
}

History ReadHistory(const fs::path& folder, WallMs from, WallMs to) {
  History history;
  history.from = from;
  history.to = to;
  std::vector<Line> lines;
  for (const Segment& segment : ListSegments(folder)) {
    // A line lies in the segment of its own time's hour.
    if (segment.hour + kHourMs <= from || segment.hour > to) continue;
    ++history.segments;
    // A damaged line has no time to hold against the window, so those of the whole segment are
    // counted, even where the window takes only part of its hour.
    for (Line& line : ReadSegment(segment.path, history.damagedLines)) {
      if (line.time >= from && line.time <= to) lines.push_back(std::move(line));
    }
  }
  // Stable, because a tick's samples and events carry the same time and must keep the order they
  // were written in.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.time < b.time; });

  // The first header replaces the default interval and later ones can only raise it. Without the
  // flag, headers of 2 s and 5 s would give the default 10 s instead of 5 s.
  bool intervalSeen = false;
  std::vector<WallMs> sampleTimes;
  for (Line& line : lines) {
    switch (line.type) {
      case LineType::Header: {
        if (const auto interval = Get<long long>(line.object, "intervalMs"); interval && *interval > 0) {
          const std::chrono::milliseconds span(*interval);
          history.interval = intervalSeen ? std::max(history.interval, span) : span;
          intervalSeen = true;
        }
        history.utcOffsetMinutes = Get<int>(line.object, "utcOffsetMinutes").value_or(history.utcOffsetMinutes);
        history.provider = Text(line.object, "provider");
        break;
      }
      case LineType::Sample:
        AdapterOf(history, line.object).samples.push_back(SampleOf(line));
        // The adapters of one tick share its time, which goes in once; the sort above makes
        // comparing with the last entry enough.
        if (sampleTimes.empty() || sampleTimes.back() != line.time) sampleTimes.push_back(line.time);
        if (!history.firstSample) history.firstSample = line.time;
        history.lastSample = line.time;
        break;
      case LineType::Event: {
        HistoryEvent event = EventOf(line);
        // The recorder's own marks carry a null index. They go into the common list only, as
        // AdapterOf would otherwise put them on the first adapter.
        if (line.object.contains("adapterIndex") && line.object["adapterIndex"].is_number()) {
          AdapterOf(history, line.object).events.push_back(event);
        }
        history.events.push_back(std::move(event));
        break;
      }
      // ParseLine chose this type only after the kind was recognized, so the dereference holds.
      // Without a start the gap has no length and sits at the line's own time.
      case LineType::Gap: {
        RecordingGap gap{*GapKindNamed(Text(line.object, "kind")), TimeOf(line.object, "offSince").value_or(line.time),
                         line.time, TimeOf(line.object, "resumedAt")};
        history.gaps.push_back({gap, true});
        history.events.push_back(EventOf(line));
        break;
      }
      case LineType::Other:
        break;
    }
    // Comes last since it empties the line; lines of type Other are kept here too.
    history.lines.push_back(std::move(line.text));
  }

  const auto threshold = GapThreshold(history.interval).count();
  // A copy, because the loop appends to history.gaps while it searches the marked ones.
  const std::vector<MarkedGap> recorded = history.gaps;
  for (std::size_t i = 1; i < sampleTimes.size(); ++i) {
    const WallMs before = sampleTimes[i - 1], after = sampleTimes[i];
    if (after - before <= threshold || Covered(recorded, before, after)) continue;
    history.gaps.push_back({{GapKind::NotRecording, before, after, {}}, false});
  }
  // The start is clipped first and then bounds the end, so a gap whose end lies before its start,
  // as after a clock set back, shrinks to no length instead of turning negative.
  for (MarkedGap& gap : history.gaps) {
    gap.gap.from = std::clamp(gap.gap.from, from, to);
    gap.gap.to = std::clamp(gap.gap.to, gap.gap.from, to);
  }
  std::sort(history.gaps.begin(), history.gaps.end(),
            [](const MarkedGap& a, const MarkedGap& b) { return a.gap.from < b.gap.from; });
  return history;
}

// Goes from the back of the list and stops at the first segment that holds a sample, so one with
// only a header does not hide the samples before it. Within a segment the latest time counts, not
// the last line, as the clock may have been set back.
std::optional<WallMs> LastSampleTime(const fs::path& folder) {
  const std::vector<Segment> segments = ListSegments(folder);
  for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
    std::size_t damaged = 0;
    std::optional<WallMs> last;
    for (const Line& line : ReadSegment(segment->path, damaged)) {
      if (line.type == LineType::Sample) last = std::max(last.value_or(line.time), line.time);
    }
    if (last) return last;
  }
  return std::nullopt;
}

}  // namespace ulhost::history
