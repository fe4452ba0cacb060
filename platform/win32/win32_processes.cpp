#include <windows.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_port.h"

namespace wifi::platform::win32 {

Status Win32Processes::RunAndWait(std::u16string_view application, std::u16string_view commandLine) {
  std::wstring line = WideZ(commandLine);  // CreateProcessW may write into it
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(WideZ(application).c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    return static_cast<ResultCode>(GetLastError());
  }
  const UniqueKernelHandle thread(process.hThread);
  const UniqueKernelHandle running(process.hProcess);
  if (WaitForSingleObject(running.get(), INFINITE) == WAIT_FAILED) return static_cast<ResultCode>(GetLastError());
  return kSuccess;
}

}  // namespace wifi::platform::win32
