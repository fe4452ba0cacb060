// What `ulhost record` is asked to do, and how the history goes into a
// bundle.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/duration_text.h"
#include "host/history/retention.h"

namespace ulhost::history {

enum class RecordAction { Record, Install, Uninstall, Status };

struct RecordOptions {
  RecordAction action = RecordAction::Record;
  Span every{10'000};
  Span scanEvery{5 * 60'000};
  // Default: %LOCALAPPDATA%\ulhost\history.
  std::optional<std::filesystem::path> dir;
  Retention retention;
  // The recorder's options as given, its paths made absolute: what
  // --install registers.
  std::vector<std::u16string> given;
};

// report: the window of history that goes into the bundle (none leaves it
// out), from the recording folder (default: the recorder's).
struct HistoryOptions {
  std::optional<Span> window = Span(72LL * kHourMs);
};

// The shortest interval of the recorder, as of the watch.
inline constexpr Span kShortestRecordInterval{100};

// "50MB", "512KB", "1GB" or a number of bytes; nothing for anything else.
std::optional<std::uintmax_t> ParseSize(std::u16string_view text);

}  // namespace ulhost::history
