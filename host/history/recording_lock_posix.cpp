// The lock on a POSIX system, where the recording's rules are tested: an
// advisory lock on the open file, which the system drops with the process.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/common/host_error.h"
#include "host/history/recording_lock.h"

namespace ulhost::history {
namespace {

// Reads by its own offset, so the descriptor's file position neither matters nor moves. A read
// error ends the text as the end of the file does.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[256];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  return text;
}

}  // namespace

void LockFileTraits::Close(Handle handle) { close(static_cast<int>(handle)); }

std::variant<RecordingLock, RecordingLock::Held> RecordingLock::Take(const std::filesystem::path& folder,
                                                                     const LockOwner& self) {
  const std::filesystem::path path = folder / kLockFileName;
  // Opened without truncating, since another recorder's text may be in it. O_CLOEXEC keeps the
  // descriptor, and so the lock, from programs this process starts.
  wifi::UniqueHandle<LockFileTraits> file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!file) throw Failure("cannot open " + path.string() + ": " + std::strerror(errno));
  const int fd = static_cast<int>(file.get());
  // LOCK_NB returns at once instead of waiting for the holder.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) throw Failure("cannot lock " + path.string() + ": " + std::strerror(errno));
    return Held{ParseLockText(ReadAll(fd))};
  }
  const std::string text = LockText(self);
  // Emptied only once the lock is held; otherwise a longer old text would leave its tail behind
  // the new one.
  if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    throw Failure("cannot write " + path.string() + ": " + std::strerror(errno));
  }
  return RecordingLock(std::move(file));
}

}  // namespace ulhost::history
