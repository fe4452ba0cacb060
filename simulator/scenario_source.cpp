// Where the scenario comes from: the file SOLVIAPI_SCENARIO names, read
// through the Win32 environment so that a value set by the host process
// after start-up is seen.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "platform/win32/win32_handles.h"
#include "simulator/scenario.h"

namespace solvi {

namespace {

std::wstring ScenarioPath() {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = GetEnvironmentVariableW(L"SOLVIAPI_SCENARIO", buffer, std::size(buffer));
  if (length == 0 || length >= std::size(buffer)) return {};
  return std::wstring(buffer, length);
}

// Read with the system's own calls: the C++ streams would start the
// runtime's locale, whose guards leave a record of the threads library, with
// two handles, behind for the calling thread at every unload.
std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  const wifi::platform::win32::UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  return bytes;
}

Scenario Failing(const std::wstring& path, const char* why) {
  // A test that meets this sees every call fail; the message says why.
  std::fprintf(stderr, "SolviApi.dll: scenario %ls: %s\n", path.empty() ? L"(built-in)" : path.c_str(), why);
  Scenario failing;
  failing.listAnswer.result = kNoAnswer;
  return failing;
}

Scenario LoadScenario() {
  const std::wstring path = ScenarioPath();
  try {
    if (path.empty()) return ParseScenario(kDefaultScenario);
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text) return Failing(path, "cannot be read");
    return ParseScenario(*text);
  } catch (const std::exception& fault) {
    return Failing(path, fault.what());
  }
}

}  // namespace

namespace {
// Built by the first call on any thread. A one-time initialisation of the
// system's own, unlike a guarded function-local static, leaves nothing of
// the threads library behind for the calling thread when the library is
// unloaded.
INIT_ONCE scenarioOnce = INIT_ONCE_STATIC_INIT;
std::optional<Scenario> scenario;

BOOL CALLBACK BuildScenario(PINIT_ONCE, PVOID, PVOID*) {
  scenario.emplace(LoadScenario());
  return TRUE;
}
}  // namespace

void LogCall(std::string_view function) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetEnvironmentVariableW(L"SOLVIAPI_CALL_LOG", path, std::size(path));
  if (length == 0 || length >= std::size(path)) return;
  const wifi::platform::win32::UniqueFileHandle file(
      CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr));
  if (!file) return;
  const std::string line = std::string(function) + "\n";
  DWORD written = 0;
  WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

const Scenario& ActiveScenario() {
  InitOnceExecuteOnce(&scenarioOnce, BuildScenario, nullptr, nullptr);
  return *scenario;
}

}  // namespace solvi
