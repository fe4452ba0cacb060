/*
 * Writes UTF-8 text to standard output or error, converted to UTF-16 for a console and as
 * unchanged bytes for a file or a pipe; text that cannot be written is dropped without an error.
 */
#include "host/common/console.h"

#include <windows.h>

#include <string>

#include "base/utf8_text.h"

namespace ulhost {
namespace {

HANDLE Handle(Stream stream) { return GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

}  // namespace

bool IsTerminal(Stream stream) {
  DWORD mode = 0;
  return GetConsoleMode(Handle(stream), &mode) != 0;
}

void Write(Stream stream, std::string_view utf8) {
  if (utf8.empty()) return;
  HANDLE handle = Handle(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  if (IsTerminal(stream)) {
    // A console takes UTF-16 whatever its code page is.
    const std::u16string wide = wifi::Utf8ToUtf16(utf8);
    DWORD written = 0;
    WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(wide.data()), static_cast<DWORD>(wide.size()), &written,
                  nullptr);
    return;
  }
  // WriteFile may take only part of the bytes, so each round goes on from the rest.
  while (!utf8.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) || written == 0) {
      return;
    }
    utf8.remove_prefix(written);
  }
}

}  // namespace ulhost
