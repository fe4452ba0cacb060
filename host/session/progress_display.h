// The host's callback: the provider's stages as lines with the time each
// took; on a console one live status line with a spinner instead.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "host/common/console.h"
#include "provider/provider_callback.h"

namespace ulhost {

class ProgressDisplay final : public wifi::IProviderCallback {
 public:
  explicit ProgressDisplay(Stream stream);
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;
  ~ProgressDisplay();

  std::uint32_t Notify(wifi::ProviderNotification* notification) override;
  // Closes the running stage, once the report call has returned.
  void Finish();
  // A stage of the host's own, such as archiving the bundle; Update changes
  // its text while it runs (a console shows it at once, plain lines show the
  // last text when the stage ends).
  void Begin(std::string text);
  void Update(std::string text);

 private:
  using Clock = std::chrono::steady_clock;

  void StartStage(std::string text);
  void EndStage();
  void Spin();
  // Replaces the live line; the caller holds the mutex.
  void Overwrite(const std::string& line);

  Stream stream_;
  bool live_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool running_ = false;
  std::size_t liveWidth_ = 0;
  std::string stage_;
  Clock::time_point stageStart_;
  std::thread spinner_;
};

}  // namespace ulhost
