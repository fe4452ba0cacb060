#include <windows.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_port.h"

namespace wifi::platform::win32 {

std::optional<std::u16string> Win32CodePages::AnsiToWide(std::string_view text) {
  if (text.empty()) return std::u16string();
  const int size = static_cast<int>(text.size());
  // Bytes that are no character of the code page fail the conversion, as
  // the callers' own readings of such bytes take over; without the flag
  // they would pass as the code page's default character.
  const int needed = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, AsWide(wide.data()), needed);
  return wide;
}

std::optional<std::string> Win32CodePages::WideToAnsi(std::u16string_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(CP_ACP, 0, AsWide(text.data()), size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, 0, AsWide(text.data()), size, narrow.data(), needed, nullptr, nullptr);
  return narrow;
}

}  // namespace wifi::platform::win32
