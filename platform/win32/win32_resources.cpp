#include <windows.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_port.h"

namespace wifi::platform::win32 {

std::u16string Win32Resources::LoadText(ModuleHandle module, std::uint32_t id, std::size_t capacity) {
  // A zero capacity asks LoadStringW for a pointer into the resource instead.
  if (capacity == 0) return u"";
  std::u16string text(capacity, u'\0');
  const int length = LoadStringW(reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(module)), id,
                                 AsWide(text.data()), static_cast<int>(capacity));
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

}  // namespace wifi::platform::win32
