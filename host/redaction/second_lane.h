// A thread of its own that runs one job at a time beside the caller's: the
// rules of one lane search a long text while the caller's lane searches it
// too.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace ulhost {

class SecondLane {
 public:
  SecondLane();
  ~SecondLane();
  SecondLane(const SecondLane&) = delete;
  SecondLane& operator=(const SecondLane&) = delete;

  // `job` runs on the lane's thread; what it uses must last until Finish().
  void Start(std::function<void()> job);
  // Waits for the job, and throws what it threw.
  void Finish();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool busy_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace ulhost
