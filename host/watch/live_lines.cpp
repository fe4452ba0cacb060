#include "host/watch/live_lines.h"

#include <windows.h>

#include <algorithm>

#include "base/utf8_text.h"

namespace ulhost::watch {
namespace {

std::string State(const WatchSample& sample) {
  if (sample.link.radioOn == false) return "radio off";
  if (sample.link.associated == false) return "NOT ASSOCIATED";
  if (sample.link.associated == true)
    return sample.link.authenticated == false ? "associated, not authenticated" : "associated";
  return "state unknown";
}

std::string Figure(const std::optional<long long>& value, const char* before, const char* after) {
  return value ? before + std::to_string(*value) + after : std::string(before) + "?" + after;
}

std::string Left(Span left) {
  const long long seconds = std::max<long long>(0, (left.count() + 999) / 1000);
  if (seconds >= 3600) return std::to_string(seconds / 3600) + "h " + std::to_string(seconds / 60 % 60) + "m";
  if (seconds >= 60) return std::to_string(seconds / 60) + "m " + std::to_string(seconds % 60) + "s";
  return std::to_string(seconds) + "s";
}

}  // namespace

std::string StatusLine(const WatchSample& sample, std::uint64_t samplesTaken, Span left) {
  std::string line = wifi::Utf16ToUtf8(sample.title) + "  " + State(sample) + "  ";
  // Off the network the adapter's figures describe no link.
  if (sample.link.associated != false) {
    line += Figure(sample.link.signal.rssi, "", " dBm") + "  " + Figure(sample.link.signal.quality, "quality ", "") +
            "  " + Figure(sample.link.signal.txRetriesPercent, "retries ", " %") + "  ";
  }
  return line + std::to_string(samplesTaken) + " samples  " + Left(left) + " left";
}

LiveLines::LiveLines(Stream stream, Span length) : stream_(stream), live_(IsTerminal(stream)), length_(length) {}

void LiveLines::Show(const std::vector<WatchSample>& samples, std::uint64_t samplesTaken, Span now) {
  const Span left = length_ - now;
  if (!live_) {
    const long long second = now.count() / 1000;
    if (second == lastSecond_) return;
    lastSecond_ = second;
    for (const WatchSample& sample : samples) Write(stream_, StatusLine(sample, samplesTaken, left) + "\n");
    return;
  }
  HANDLE console = GetStdHandle(stream_ == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const bool known = GetConsoleScreenBufferInfo(console, &info) != 0;
  const SHORT width = known ? static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left) : 79;
  if (known && shown_ > 0) {
    // Back to the first of the lines written last time.
    COORD start{0, static_cast<SHORT>(std::max<int>(0, info.dwCursorPosition.Y - static_cast<int>(shown_)))};
    SetConsoleCursorPosition(console, start);
  }
  std::string out;
  for (const WatchSample& sample : samples) {
    std::string line = StatusLine(sample, samplesTaken, left);
    // Cut to the window and padded, so no longer line from before shows through.
    if (line.size() > static_cast<std::size_t>(width)) line.resize(static_cast<std::size_t>(width));
    line.resize(static_cast<std::size_t>(width), ' ');
    out += line + "\n";
  }
  Write(stream_, out);
  shown_ = samples.size();
}

}  // namespace ulhost::watch
