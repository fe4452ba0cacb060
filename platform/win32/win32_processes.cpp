#include <windows.h>

#include <map>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_port.h"

namespace wifi::platform::win32 {

namespace {

HANDLE ToHandle(ProcessHandle process) { return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(process)); }

bool SameName(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// The caller's environment block with `variables` laid over it: each
// replaces the variable of its name, or joins at the end.
std::wstring EnvironmentBlock(const std::vector<ChildVariable>& variables) {
  std::wstring block;
  std::vector<bool> placed(variables.size(), false);
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = strings; *entry != 0; entry += wcslen(entry) + 1) {
      const std::wstring_view text(entry);
      // "=C:=C:\..." and its kind, the drives' current directories, begin
      // with "=": their name runs to the next one.
      const std::size_t equals = text.find(L'=', 1);
      const std::wstring_view name = text.substr(0, equals);
      bool replaced = false;
      for (std::size_t at = 0; at < variables.size() && !replaced; ++at) {
        if (placed[at] || !SameName(name, WideZ(variables[at].name))) continue;
        block.append(name).append(L"=").append(WideZ(variables[at].value)).push_back(L'\0');
        placed[at] = replaced = true;
      }
      if (!replaced) block.append(text).push_back(L'\0');
    }
    FreeEnvironmentStringsW(strings);
  }
  for (std::size_t at = 0; at < variables.size(); ++at) {
    if (!placed[at])
      block.append(WideZ(variables[at].name)).append(L"=").append(WideZ(variables[at].value)).push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

}  // namespace

// The child starts suspended and joins a job of its own before it runs, so
// that every program it starts is in the job too and ends with it. A host
// that sits in a job which takes no nested one (before Windows 8) still gets
// its child ended, if not the child's children.
Result<ProcessHandle> Win32Processes::Start(std::u16string_view application, std::u16string_view commandLine,
                                            const std::vector<ChildVariable>& variables) {
  std::wstring line = WideZ(commandLine);  // CreateProcessW may write into it
  std::wstring environment = EnvironmentBlock(variables);
  // The child's entry is allocated before the child exists and filled in
  // without allocating once it does: a child left without its entry would
  // have no owner of its handle and no deadline.
  std::map<ProcessHandle, UniqueKernelHandle> entry;
  entry.emplace(ProcessHandle{}, UniqueKernelHandle{});
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(WideZ(application).c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr,
                      &startup, &process)) {
    return Result<ProcessHandle>::Failed(static_cast<ResultCode>(GetLastError()));
  }
  const UniqueKernelHandle thread(process.hThread);
  UniqueKernelHandle job(CreateJobObjectW(nullptr, nullptr));
  if (job && !AssignProcessToJobObject(job.get(), process.hProcess)) job.reset();
  auto node = entry.extract(entry.begin());
  node.key() = ProcessHandle(reinterpret_cast<std::uintptr_t>(process.hProcess));
  node.mapped() = std::move(job);
  const ProcessHandle handle = node.key();
  jobs_.insert(std::move(node));
  ResumeThread(thread.get());
  return handle;
}

bool Win32Processes::WaitForEnd(ProcessHandle process, std::uint32_t milliseconds) {
  return WaitForSingleObject(ToHandle(process), milliseconds) != WAIT_TIMEOUT;
}

// Ending is asynchronous: the wait lets the child let go of its files
// before the caller looks at them.
void Win32Processes::End(ProcessHandle process) {
  constexpr UINT kEndedByDeadline = 1;
  constexpr DWORD kEndingGrace = 5'000;
  const auto job = jobs_.find(process);
  if (job == jobs_.end() || !job->second || !TerminateJobObject(job->second.get(), kEndedByDeadline)) {
    TerminateProcess(ToHandle(process), kEndedByDeadline);
  }
  WaitForSingleObject(ToHandle(process), kEndingGrace);
}

void Win32Processes::Close(ProcessHandle process) {
  jobs_.erase(process);
  CloseHandle(ToHandle(process));
}

std::uint64_t Win32Clock::Milliseconds() { return GetTickCount64(); }

}  // namespace wifi::platform::win32
