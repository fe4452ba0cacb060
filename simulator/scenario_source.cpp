// Where the scenario comes from: the file SOLVIAPI_SCENARIO names, read
// through the Win32 environment so that a value set by the host process
// after start-up is seen.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "simulator/scenario.h"

namespace solvi {

namespace {

std::wstring ScenarioPath() {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = GetEnvironmentVariableW(L"SOLVIAPI_SCENARIO", buffer, std::size(buffer));
  if (length == 0 || length >= std::size(buffer)) return {};
  return std::wstring(buffer, length);
}

Scenario LoadScenario() {
  const std::wstring path = ScenarioPath();
  try {
    if (path.empty()) return ParseScenario(kDefaultScenario);
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    if (!file) throw std::runtime_error("cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    return ParseScenario(text.str());
  } catch (const std::exception& fault) {
    // A test that meets this sees every call fail; the message says why.
    std::fprintf(stderr, "SolviApi.dll: scenario %ls: %s\n", path.empty() ? L"(built-in)" : path.c_str(),
                 fault.what());
    Scenario failing;
    failing.listResult = kNoAnswer;
    return failing;
  }
}

}  // namespace

const Scenario& ActiveScenario() {
  static const Scenario scenario = LoadScenario();
  return scenario;
}

}  // namespace solvi
