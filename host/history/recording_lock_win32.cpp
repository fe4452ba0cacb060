// The lock on Windows: the file opened for writing with no sharing but
// reading, so that no other process can open it to write or delete it
// while this one lives, and anyone can read who holds it.
#include <windows.h>

#include "base/utf8_text.h"
#include "host/common/host_error.h"
#include "host/history/recording_lock.h"
#include "platform/win32/win32_handles.h"

namespace ulhost::history {
namespace {

using wifi::platform::win32::UniqueFileHandle;

std::string ReadAll(HANDLE file) {
  std::string text;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

std::string Shown(const std::filesystem::path& path) { return wifi::Utf16ToUtf8(path.u16string()); }

}  // namespace

void LockFileTraits::Close(Handle handle) { CloseHandle(reinterpret_cast<HANDLE>(handle)); }

std::variant<RecordingLock, RecordingLock::Held> RecordingLock::Take(const std::filesystem::path& folder,
                                                                     const LockOwner& self) {
  const std::filesystem::path path = folder / kLockFileName;
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_SHARING_VIOLATION) throw Failure("cannot open " + Shown(path));
    // Its holder writes through its own handle: reading it needs write sharing.
    UniqueFileHandle reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return Held{reader ? ParseLockText(ReadAll(reader.get())) : std::nullopt};
  }
  wifi::UniqueHandle<LockFileTraits> file(reinterpret_cast<std::intptr_t>(held));
  const std::string text = LockText(self);
  DWORD written = 0;
  if (!SetEndOfFile(held) || !WriteFile(held, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
      written != text.size()) {
    throw Failure("cannot write " + Shown(path));
  }
  FlushFileBuffers(held);
  return RecordingLock(std::move(file));
}

}  // namespace ulhost::history
