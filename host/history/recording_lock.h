// One recorder per folder. The recorder holds the folder's lock file open
// for as long as it records, and the system lets go of it when the process
// ends, however it ends: a lock left behind by a recorder that crashed or
// was killed is taken over by the next one. The file names its holder, so
// that a second recorder can say which one records there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "base/unique_handle.h"

namespace ulhost::history {

struct LockOwner {
  unsigned long pid = 0;
  std::string since;  // when it began recording, ISO 8601
};

std::string LockText(const LockOwner& owner);
// Nothing for a text that names no process (a lock file written half).
std::optional<LockOwner> ParseLockText(std::string_view text);

inline constexpr const char* kLockFileName = "recorder.lock";

struct LockFileTraits {
  using Handle = std::intptr_t;
  static Handle Invalid() { return -1; }
  static void Close(Handle handle);
};

class RecordingLock {
 public:
  // The lock of another process that holds it, as its file names it (none
  // when the file names nobody yet).
  struct Held {
    std::optional<LockOwner> owner;
  };

  // Takes the folder's lock and writes `self` into it, or says who holds it.
  // Throws HostError when the file can be neither held nor read.
  static std::variant<RecordingLock, Held> Take(const std::filesystem::path& folder, const LockOwner& self);

 private:
  explicit RecordingLock(wifi::UniqueHandle<LockFileTraits> file) : file_(std::move(file)) {}

  wifi::UniqueHandle<LockFileTraits> file_;
};

}  // namespace ulhost::history
