// One ordinary report through the real DLL under Wine: every adapter
// section on, the simulated adapter library with its built-in scenario, no
// registry section (whose editor runs would be what gets measured). The DLL
// is the one built beside this program unless a path is given, so that an
// older build can be timed the same way.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/win32_handles.h"

namespace {

constexpr int kWarmUp = 20;
constexpr int kRounds = 5;
constexpr int kReportsPerRound = 200;

constexpr const wchar_t* kEveryAdapterCode[] = {
    L"GAI",       L"GDI",        L"GAC",      L"GVI",      L"GAF",       L"GCI",      L"GPS",       L"GSP",     L"GCCX",
    L"TCPIPINFO", L"TCPIPBOUND", L"IBSSPREF", L"SUPRATES", L"IBSSPOWER", L"TXRXSTAT", L"ASSOCSTAT", L"SCANLIST"};

std::wstring WindowsPath(const char* unixPath) {
  std::wstring path = L"Z:";
  for (const char* c = unixPath; *c != 0; ++c) path.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
  return path;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring dll = argc > 1 ? argv[1] : WindowsPath(WIFI_PROVIDER_DLL);
  SetDllDirectoryW(WindowsPath(WIFI_SIMULATOR_DIR).c_str());
  const wifi::platform::win32::UniqueModule module(LoadLibraryW(dll.c_str()));
  if (!module) {
    std::fprintf(stderr, "cannot load %ls\n", dll.c_str());
    return 1;
  }
  using SetCapabilitiesFn = std::uint32_t (*)(const wchar_t*, void*);
  using GenerateReportFn = std::uint32_t (*)(std::uint32_t, wchar_t*, std::uint64_t*);
  using PlainFn = std::uint32_t (*)();
  auto setCapabilities = reinterpret_cast<SetCapabilitiesFn>(GetProcAddress(module.get(), MAKEINTRESOURCEA(9)));
  auto generateReport = reinterpret_cast<GenerateReportFn>(GetProcAddress(module.get(), MAKEINTRESOURCEA(6)));
  auto uninitialize = reinterpret_cast<PlainFn>(GetProcAddress(module.get(), MAKEINTRESOURCEA(7)));

  std::wstring capabilities = L"<Capabilities>";
  for (const wchar_t* code : kEveryAdapterCode) {
    capabilities += std::wstring(L"<Capability><Name>") + code + L"</Name><Value>1</Value></Capability>";
  }
  capabilities += L"</Capabilities>";
  setCapabilities(capabilities.c_str(), nullptr);

  std::vector<wchar_t> buffer(256 * 1024);
  std::uint64_t reportLength = 0;
  auto report = [&] {
    reportLength = buffer.size();
    if (generateReport(0, buffer.data(), &reportLength) != 0) std::fprintf(stderr, "report did not fit\n");
  };
  for (int i = 0; i < kWarmUp; ++i) report();
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReportsPerRound; ++i) report();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    best = std::min(best, spent.count() / kReportsPerRound);
  }
  std::printf(
      "ordinary report (%llu characters, every adapter section): %.1f us per GenerateReport, best of %d rounds of %d\n",
      static_cast<unsigned long long>(reportLength), best, kRounds, kReportsPerRound);
  uninitialize();
  return 0;
}
