// Reports through the real DLL under Wine: every adapter section on, the
// simulated adapter library, no registry section (whose editor runs would be
// what gets measured). First the built-in scenario, an ordinary report; then
// each scenario file named on the command line, in a provider of its own (the
// simulated library reads its scenario when it is loaded). For each: the time
// per GenerateReport and per 1000 characters over rounds of reports (minimum,
// median and maximum), and the fresh page faults per report in that steady
// run, with one buffer for every report as a host keeps it.
//   report_bench.exe [--dll PATH] [SCENARIO.json]...
// --dll times another build of the DLL (the file must be named
// WiFiProvider.dll, whose string table the report reads).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/win32/win32_handles.h"
#include "tests/bench/spread.h"

namespace {

using wifi::bench::Spread;
using wifi::bench::SpreadOf;

constexpr int kRounds = 7;
// Each round takes at least this many characters of reports, and at least
// this many reports, so that a round of small reports is not one timer tick.
constexpr double kCharactersPerRound = 4e6;
constexpr int kLeastReports = 5;
constexpr int kMostReports = 200;

constexpr const wchar_t* kEveryAdapterCode[] = {
    L"GAI",       L"GDI",        L"GAC",      L"GVI",      L"GAF",       L"GCI",      L"GPS",       L"GSP",     L"GCCX",
    L"TCPIPINFO", L"TCPIPBOUND", L"IBSSPREF", L"SUPRATES", L"IBSSPOWER", L"TXRXSTAT", L"ASSOCSTAT", L"SCANLIST"};

std::wstring WindowsPath(const char* unixPath) {
  std::wstring path = L"Z:";
  for (const char* c = unixPath; *c != 0; ++c) path.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
  return path;
}

// This program's file name, which is ASCII.
std::string ProgramName() {
  wchar_t path[MAX_PATH];
  const std::wstring_view full(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
  const std::wstring_view name = full.substr(full.find_last_of(L'\\') + 1);
  return {name.begin(), name.end()};
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Wine leaves the page fault count of GetProcessMemoryInfo at 0, so the
// process's minor faults come from Linux: /proc/PID/stat of the process
// whose environment holds the token the caller set in WIFI_BENCH_TOKEN and
// whose command is this program (Wine's own processes that the first
// program of a prefix starts inherit the token too).
class MinorFaults {
 public:
  MinorFaults() {
    wchar_t token[128];
    const DWORD length = GetEnvironmentVariableW(L"WIFI_BENCH_TOKEN", token, 128);
    if (length == 0 || length >= 128) return;
    std::string wanted = "WIFI_BENCH_TOKEN=";
    wanted.append(token, token + length).push_back('\0');
    WIN32_FIND_DATAW found;
    const wifi::platform::win32::UniqueFind search(FindFirstFileW(L"Z:\\proc\\*", &found));
    if (!search) return;
    const std::string command = "(" + ProgramName().substr(0, 15);  // Linux keeps 15 characters of it
    do {
      if (found.cFileName[0] < L'0' || found.cFileName[0] > L'9') continue;
      const std::wstring folder = std::wstring(L"Z:\\proc\\") + found.cFileName;
      if (("\0" + ReadAll(folder + L"\\environ")).find("\0" + wanted) == std::string::npos) continue;
      if (ReadAll(folder + L"\\stat").find(command) == std::string::npos) continue;
      stat_ = folder + L"\\stat";
      return;
    } while (FindNextFileW(search.get(), &found));
  }

  // The tenth field, after the parenthesised command name.
  std::optional<unsigned long long> Now() const {
    if (stat_.empty()) return std::nullopt;
    const std::string stat = ReadAll(stat_);
    std::size_t at = stat.rfind(')');
    for (int field = 2; field < 10 && at != std::string::npos; ++field) at = stat.find(' ', at + 1);
    if (at == std::string::npos) return std::nullopt;
    return std::stoull(stat.substr(at + 1));
  }

 private:
  std::wstring stat_;
};

std::size_t Occurrences(std::wstring_view text, std::wstring_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::wstring_view::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// What a scenario file holds: its adapters and the networks they see.
struct Shape {
  std::size_t adapters = 0;
  std::size_t networks = 0;
};

std::optional<Shape> ScenarioShape(const std::wstring& path) {
  const auto json = nlohmann::json::parse(ReadAll(path), nullptr, false);
  if (json.is_discarded() || !json.contains("adapters")) return std::nullopt;
  Shape shape;
  for (const auto& adapter : json["adapters"]) {
    ++shape.adapters;
    const auto& functions = adapter.value("functions", nlohmann::json::object());
    if (functions.contains("WifiGetScanList")) {
      shape.networks += functions["WifiGetScanList"].value("networks", nlohmann::json::array()).size();
    }
  }
  return shape;
}

using SetCapabilitiesFn = std::uint32_t (*)(const wchar_t*, void*);
using GenerateReportFn = std::uint32_t (*)(std::uint32_t, wchar_t*, std::uint64_t*);
using PlainFn = std::uint32_t (*)();

// One provider over one scenario, from load to unload.
class Provider {
 public:
  explicit Provider(const std::wstring& dll) : module_(LoadLibraryW(dll.c_str())) {
    if (!module_) return;
    generateReport_ = reinterpret_cast<GenerateReportFn>(GetProcAddress(module_.get(), MAKEINTRESOURCEA(6)));
    uninitialize_ = reinterpret_cast<PlainFn>(GetProcAddress(module_.get(), MAKEINTRESOURCEA(7)));
    const auto setCapabilities =
        reinterpret_cast<SetCapabilitiesFn>(GetProcAddress(module_.get(), MAKEINTRESOURCEA(9)));
    std::wstring capabilities = L"<Capabilities>";
    for (const wchar_t* code : kEveryAdapterCode) {
      capabilities += std::wstring(L"<Capability><Name>") + code + L"</Name><Value>1</Value></Capability>";
    }
    capabilities += L"</Capabilities>";
    setCapabilities(capabilities.c_str(), nullptr);
  }
  ~Provider() {
    if (uninitialize_ != nullptr) uninitialize_();
  }

  bool loaded() const { return static_cast<bool>(module_); }

  // Into the one buffer, grown when the report asks for more.
  std::wstring_view Report(std::vector<wchar_t>& buffer) const {
    std::uint64_t length = buffer.size();
    if (generateReport_(0, buffer.data(), &length) == 1) {
      buffer.resize(length + length / 4 + 1);
      length = buffer.size();
      generateReport_(0, buffer.data(), &length);
    }
    return {buffer.data(), static_cast<std::size_t>(length)};
  }

 private:
  wifi::platform::win32::UniqueModule module_;
  GenerateReportFn generateReport_ = nullptr;
  PlainFn uninitialize_ = nullptr;
};

struct Row {
  std::wstring label;
  std::size_t characters = 0;
  Spread microseconds{}, perThousand{};
  std::optional<double> faultsPerReport;
};

std::optional<Row> Measure(const std::wstring& dll, const MinorFaults& faults, std::wstring label,
                           std::optional<Shape> shape) {
  const Provider provider(dll);
  if (!provider.loaded()) {
    std::fprintf(stderr, "cannot load %ls\n", dll.c_str());
    return std::nullopt;
  }
  std::vector<wchar_t> buffer(64 * 1024);
  const std::wstring_view first = provider.Report(buffer);
  if (shape &&
      (Occurrences(first, L"<Adapter>") != shape->adapters || Occurrences(first, L"<BSSID>") != shape->networks)) {
    std::printf("FAILED: %ls: the report holds %zu adapters and %zu networks, not the scenario's %zu and %zu\n",
                label.c_str(), Occurrences(first, L"<Adapter>"), Occurrences(first, L"<BSSID>"), shape->adapters,
                shape->networks);
    return std::nullopt;
  }
  Row row{std::move(label), first.size()};
  const int reports = std::clamp(static_cast<int>(kCharactersPerRound / static_cast<double>(row.characters)),
                                 kLeastReports, kMostReports);
  for (int i = 0; i < reports; ++i) provider.Report(buffer);  // warm-up

  std::vector<double> microseconds;
  const auto faultsBefore = faults.Now();
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reports; ++i) provider.Report(buffer);
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    microseconds.push_back(spent.count() / reports);
  }
  if (const auto faultsAfter = faults.Now(); faultsBefore && faultsAfter) {
    row.faultsPerReport = static_cast<double>(*faultsAfter - *faultsBefore) / (kRounds * reports);
  }
  row.microseconds = SpreadOf(microseconds);
  const double thousands = static_cast<double>(row.characters) / 1000;
  row.perThousand = {row.microseconds.min / thousands, row.microseconds.median / thousands,
                     row.microseconds.max / thousands};
  return row;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring dll = WindowsPath(WIFI_PROVIDER_DLL);
  std::vector<std::wstring> scenarios;
  for (int i = 1; i < argc; ++i) {
    if (std::wstring_view(argv[i]) == L"--dll" && i + 1 < argc) {
      dll = argv[++i];
    } else {
      scenarios.emplace_back(argv[i]);
    }
  }
  SetDllDirectoryW(WindowsPath(WIFI_SIMULATOR_DIR).c_str());
  const MinorFaults faults;

  std::printf("built: %s\n", WIFI_BENCH_BUILD);
  std::printf("%-24s %10s  %-26s  %-24s  %s\n", "scenario", "characters", "us per report (min/med/max)",
              "us per 1000 characters", "fresh page faults per report");
  int status = 0;
  const auto print = [&](const std::optional<Row>& row) {
    if (!row) {
      status = 1;
      return;
    }
    std::printf("%-24ls %10zu  %8.1f %8.1f %8.1f  %7.2f %7.2f %7.2f  ", row->label.c_str(), row->characters,
                row->microseconds.min, row->microseconds.median, row->microseconds.max, row->perThousand.min,
                row->perThousand.median, row->perThousand.max);
    if (row->faultsPerReport) {
      std::printf("%.1f\n", *row->faultsPerReport);
    } else {
      std::printf("-\n");
    }
    std::fflush(stdout);
  };
  SetEnvironmentVariableW(L"SOLVIAPI_SCENARIO", nullptr);
  print(Measure(dll, faults, L"built-in (ordinary)", std::nullopt));
  for (const std::wstring& scenario : scenarios) {
    const auto shape = ScenarioShape(scenario);
    if (!shape) {
      std::printf("FAILED: %ls is no scenario\n", scenario.c_str());
      status = 1;
      continue;
    }
    SetEnvironmentVariableW(L"SOLVIAPI_SCENARIO", scenario.c_str());
    print(Measure(dll, faults,
                  std::to_wstring(shape->adapters) + L" x " + std::to_wstring(shape->networks / shape->adapters),
                  shape));
  }
  return status;
}
