#include <windows.h>

#include "platform/win32/win32_port.h"

namespace wifi::platform::win32 {

std::optional<QueuedMessage> Win32MessageQueue::DispatchOne() {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return std::nullopt;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return QueuedMessage{message.message, static_cast<std::uint64_t>(message.wParam)};
}

}  // namespace wifi::platform::win32
