#include "host/session/progress_display.h"

#include <cstdio>

#include "base/utf8_text.h"

namespace ulhost {
namespace {

std::string Seconds(std::chrono::steady_clock::duration elapsed) {
  char text[32];
  std::snprintf(text, sizeof text, "%7.2f s", std::chrono::duration<double>(elapsed).count());
  return text;
}

// The text as the record describes it: never read past `size` bytes, and
// stop at the first zero.
std::u16string NotificationText(const wifi::ProviderNotification& notification) {
  if (notification.data == nullptr) return {};
  const std::size_t units = static_cast<std::size_t>(notification.size / sizeof(char16_t));
  std::size_t length = 0;
  while (length < units && notification.data[length] != u'\0') ++length;
  return {notification.data, length};
}

}  // namespace

ProgressDisplay::ProgressDisplay(Stream stream) : stream_(stream), live_(IsTerminal(stream)) {
  if (live_) spinner_ = std::thread([this] { Spin(); });
}

ProgressDisplay::~ProgressDisplay() {
  Finish();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (spinner_.joinable()) spinner_.join();
}

std::uint32_t ProgressDisplay::Notify(wifi::ProviderNotification* notification) {
  if (notification == nullptr) return 0;
  switch (notification->kind) {
    case wifi::kReportStarted:
      StartStage("Report started");
      break;
    case wifi::kProgress:
      StartStage(wifi::Utf16ToUtf8(NotificationText(*notification)));
      break;
    default:
      break;
  }
  return 0;
}

void ProgressDisplay::Finish() { EndStage(); }

void ProgressDisplay::Begin(std::string text) { StartStage(std::move(text)); }

void ProgressDisplay::Update(std::string text) {
  std::lock_guard lock(mutex_);
  if (running_) stage_ = std::move(text);
}

void ProgressDisplay::StartStage(std::string text) {
  EndStage();
  std::lock_guard lock(mutex_);
  stage_ = std::move(text);
  stageStart_ = Clock::now();
  running_ = true;
  wake_.notify_all();
}

void ProgressDisplay::EndStage() {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  running_ = false;
  const std::string line = Seconds(Clock::now() - stageStart_) + "  " + stage_;
  if (live_) {
    Overwrite(line);
    Write(stream_, "\n");
    liveWidth_ = 0;
  } else {
    Write(stream_, line + "\n");
  }
}

void ProgressDisplay::Overwrite(const std::string& line) {
  // Spaces rather than an erase sequence: not every console understands one.
  const std::size_t width = line.size();
  Write(stream_, "\r" + line + std::string(liveWidth_ > width ? liveWidth_ - width : 0, ' '));
  liveWidth_ = width;
}

void ProgressDisplay::Spin() {
  static constexpr char kFrames[] = {'|', '/', '-', '\\'};
  std::size_t frame = 0;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (running_) {
      Overwrite(std::string(1, kFrames[frame++ % sizeof kFrames]) + Seconds(Clock::now() - stageStart_) + "  " +
                stage_);
      wake_.wait_for(lock, std::chrono::milliseconds(100));
    } else {
      wake_.wait(lock);
    }
  }
}

}  // namespace ulhost
