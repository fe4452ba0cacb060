/*
 * Translates between an hour and its segment's file name, and lists a folder's segments by that
 * name alone, without reading their contents.
 */
#include "host/history/segment_files.h"

#include <algorithm>

namespace ulhost::history {
namespace {

constexpr std::string_view kPrefix = "history-";
constexpr std::string_view kSuffix = ".jsonl";

}  // namespace

std::string SegmentName(WallMs hour) {
  // "2026-12-25T08" of "2026-12-25T08:00:00.000Z".
  return std::string(kPrefix) + IsoUtc(hour).substr(0, 13) + std::string(kSuffix);
}

std::optional<WallMs> SegmentHour(const std::string& fileName) {
  const std::string_view name(fileName);
  // The fixed length makes the 13 characters cut out below exactly the date and hour.
  if (name.size() != kPrefix.size() + 13 + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
    return std::nullopt;
  }
  // The name stops at the hour, so minutes and seconds are added to make a full time to parse.
  const auto hour = ParseIsoUtc(std::string(name.substr(kPrefix.size(), 13)) + ":00:00Z");
  // Only the spelling SegmentName gives, so that one hour has one file.
  if (!hour || SegmentName(*hour) != fileName) return std::nullopt;
  return hour;
}

std::vector<Segment> ListSegments(const std::filesystem::path& folder) {
  std::vector<Segment> segments;
  std::error_code error;
  // An error ends the listing with what was found so far instead of throwing.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const auto hour = SegmentHour(entry->path().filename().string());
    std::error_code sizeError;
    if (!hour || !entry->is_regular_file(sizeError)) continue;
    const std::uintmax_t bytes = entry->file_size(sizeError);
    // A segment whose size cannot be read counts as 0 bytes but stays listed, so it can still go
    // by age.
    segments.push_back({entry->path(), *hour, sizeError ? 0 : bytes});
  }
  std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) { return a.hour < b.hour; });
  return segments;
}

}  // namespace ulhost::history
