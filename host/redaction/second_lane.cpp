/*
 * Hands one job at a time to a waiting thread through state under one mutex; Finish must come
 * before the next Start.
 */
#include "host/redaction/second_lane.h"

#include <utility>

namespace ulhost {

// thread_ is the last member, so what Run uses is already constructed.
SecondLane::SecondLane() : thread_([this] { Run(); }) {}

SecondLane::~SecondLane() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SecondLane::Start(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = std::move(job);
    busy_ = true;
    failure_ = nullptr;
  }
  changed_.notify_all();
}

void SecondLane::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  // Cleared as it is thrown, so a second Finish just returns.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void SecondLane::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    if (stopping_) return;
    std::function<void()> job = std::move(job_);
    lock.unlock();
    std::exception_ptr failure;
    try {
      job();
    } catch (...) {
      // Kept for Finish, since an exception leaving Run would end the program.
      failure = std::current_exception();
    }
    lock.lock();
    failure_ = failure;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace ulhost
