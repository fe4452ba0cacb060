// A host that loads the library, uses it and unloads it, hundreds of times in
// one long-lived process, must keep its memory and handles. Each case runs
// its cycle a few times first, so that what the process keeps once (Wine's
// own caches, a heap's first growth) is not counted, then measures many
// cycles and prints what they left, per cycle; tools/bench.sh shows the same
// lines with the time per cycle. Every case needs a process of its own, as
// ctest gives it: a provider freed without Uninitialize keeps the adapter
// library loaded in its process.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/win32_handles.h"
#include "tests/e2e/e2e_support.h"
#include "tests/unload/process_usage.h"

namespace wifi::e2e {
namespace {

using unload::ProcessUsage;

constexpr int kWarmUp = 20;
constexpr int kCycles = 300;
// Each report with GENREG runs the registry editor four times: only every
// 100th cycle asks for it.
constexpr int kRegistryEvery = 100;

constexpr const wchar_t* kWirelessKey = L"SOFTWARE\\Zelqo\\Wireless";
constexpr const wchar_t* kLevelsKey = L"Software\\WiFiProviderUnloadE2E";
constexpr const wchar_t* kTwoAdapters = L"tests\\e2e\\scenarios\\two_adapters.json";

double Seconds() {
  LARGE_INTEGER now;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Runs `cycle` kWarmUp times, then `cycles` times between two measurements;
// the cycle returns false when it did not do its work, which would make any
// figure meaningless.
ProcessUsage Growth(const char* what, int cycles, const std::function<bool(int)>& cycle) {
  int failed = 0;
  for (int i = 0; i < kWarmUp; ++i) failed += cycle(i) ? 0 : 1;
  const ProcessUsage before = unload::MeasureProcess();
  const double start = Seconds();
  for (int i = 0; i < cycles; ++i) failed += cycle(i) ? 0 : 1;
  const double elapsed = Seconds() - start;
  const ProcessUsage growth = unload::MeasureProcess() - before;
  std::printf("unload: %s\n", unload::Describe(what, growth, cycles, elapsed / cycles).c_str());
  std::fflush(stdout);
  EXPECT_EQ(failed, 0) << "cycles that did not do their work";
  return growth;
}

// Less than 256 KiB and 64 heap blocks over 300 cycles, in proportion over
// fewer; less than 2 handles and no TLS slot over any number.
void ExpectFlat(const ProcessUsage& growth, int cycles) {
  const std::int64_t bytes = 256 * 1024 * std::int64_t{cycles} / kCycles;
  EXPECT_LT(growth.committedPrivate, bytes);
  EXPECT_LT(growth.heapBytes, bytes);
  EXPECT_LT(growth.heapBlocks, 64 * cycles / kCycles);
  EXPECT_LT(growth.handles, 2);
  EXPECT_LT(growth.tlsSlots, 1);
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class UnloadE2E : public ::testing::Test {
 protected:
  UnloadE2E() {
    UseSimulator(Simulator::Full);
    UseScenario(SourcePath(kTwoAdapters));
    wireless_.SetString(L"InstallDir", L"C:\\Zelqo\\");
    // A product the installer does not know still makes the report ask it.
    wireless_.SetMultiString(L"ProductCodes", {L"{7B55C986-4629-4D99-A374-DB8E4E0AF4E1}"});
    wireless_.SetMultiString(L"UpgradeCodes", {L"{68F4127D-70DD-4F41-94C7-8F57AEE3E888}"});
    directory_.Enter();  // the registry section writes into TEMP here
    CreateDirectoryW(L"TEMP", nullptr);
  }

  // Initialize, EnumCapabilities, SetCapabilities and one report with every
  // adapter section; every 100th cycle also GENREG and INSTALINFO and a
  // second SetCapabilities, which sets a log level and runs a command. True
  // when all that happened and the report holds `mark`.
  bool UseOnce(ProviderDll& dll, int cycle, const wchar_t* mark) {
    std::vector<wchar_t> capabilities(128001);
    std::uint64_t length = 0;
    if (dll.Initialize(SourcePath(L"config\\WiFiProvider.xml").c_str()) != 0 ||
        dll.EnumCapabilities(capabilities.data(), &length) != 0 ||
        std::wstring_view(capabilities.data()).substr(0, 14) != L"<Capabilities>") {
      return false;
    }
    const bool heavy = cycle % kRegistryEvery == 0;
    const std::wstring settings = heavy ? EveryCodeOn({L"GENREG", L"INSTALINFO"}) : EveryCodeOn();
    if (dll.SetCapabilities(settings.c_str(), nullptr) != 0) return false;
    if (heavy && (dll.SetCapabilities(applied_.c_str(), nullptr) != 0 || !DeleteFileW(commandOutput_.c_str()))) {
      return false;
    }
    const std::wstring report = dll.Report();
    const bool registryShown = !heavy || report.find(L"RegOutput_Drivers.xml") != std::wstring::npos;
    return registryShown && report.find(mark) != std::wstring::npos && EndsWith(report, L"</WiFiProvider>\n");
  }

  ScopedKey wireless_{HKEY_LOCAL_MACHINE, kWirelessKey};
  // The keys the registry section exports with the registry editor.
  ScopedKey common_{HKEY_LOCAL_MACHINE, L"SOFTWARE\\Zelqo\\WirelessCommon"};
  ScopedKey wimax_{HKEY_LOCAL_MACHINE, L"SOFTWARE\\Zelqo\\WiMax"};
  ScopedKey levels_{HKEY_CURRENT_USER, kLevelsKey};
  ScopedDirectory directory_;
  const std::wstring commandOutput_ = directory_.path() + L"\\level.txt";
  // A log-level register and a logging command, which a second
  // SetCapabilities applies.
  const std::wstring applied_ =
      L"<Capabilities>"
      L"<Capability><Name>REG</Name><MetaData><DataType>3</DataType><Reference>1</Reference>"
      L"<RefPath>HKEY_CURRENT_USER\\" +
      std::wstring(kLevelsKey) +
      L"|Level</RefPath></MetaData></Capability>"
      L"<Capability><Name>W</Name><Value>0</Value><MetaData><DependentTag>REG</DependentTag></MetaData>"
      L"</Capability>"
      L"<Capability><Name>CMD</Name><Value>1</Value><MetaData><Reference>2</Reference>"
      L"<RefPath>echo level #LOG_LEVEL &gt;\"" +
      commandOutput_ +
      L"\"|echo off|C:\\x.log</RefPath>"
      L"</MetaData></Capability>"
      L"<Capability><Name>L</Name><Value>3</Value><MetaData><DependentTag>CMD</DependentTag></MetaData>"
      L"</Capability>"
      L"</Capabilities>";
};

TEST_F(UnloadE2E, LoadUseUnloadCyclesLeaveTheProcessAsItWas) {
  const struct {
    const char* what;
    Simulator simulator;
    int cycles;
    const wchar_t* mark;
  } cases[] = {
      {"WiFiProvider.dll loaded, used, uninitialised and freed", Simulator::Full, kCycles, L"<Adapter>"},
      {"the same without an adapter library (failed construction)", Simulator::None, kCycles / 3,
       L"<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseSimulator(c.simulator);
    ExpectFlat(Growth(c.what, c.cycles,
                      [&](int cycle) {
                        ProviderDll dll;  // Uninitialize and FreeLibrary at the end of the cycle
                        return dll.module() != nullptr && UseOnce(dll, cycle, c.mark);
                      }),
               c.cycles);
  }
}

TEST_F(UnloadE2E, ProviderLifetimesAndReportsInOneLoadLeaveTheProcessAsItWas) {
  ProviderDll dll;
  ASSERT_NE(dll.module(), nullptr);
  const int lifetimes = kCycles / 3;
  ExpectFlat(Growth("provider lifetimes in one load", lifetimes,
                    [&](int cycle) {
                      const bool used = UseOnce(dll, cycle, L"<Adapter>");
                      return dll.Uninitialize() == 0 && used;
                    }),
             lifetimes);
  ASSERT_EQ(dll.SetCapabilities(EveryCodeOn().c_str(), nullptr), 0u);
  ExpectFlat(Growth("reports of one provider", 1000,
                    [&](int) { return dll.Report().find(L"<Adapter>") != std::wstring::npos; }),
             kCycles);
}

// Destroying a provider that the host never uninitialised would unload other
// libraries under the loader's lock, so it stays behind with the adapter
// library it loaded: what that costs per cycle is bounded here.
TEST_F(UnloadE2E, FreeingWithoutUninitializeLeavesOnlyTheProvider) {
  const ProcessUsage growth = Growth("WiFiProvider.dll freed without Uninitialize", kCycles, [&](int) {
    ProviderDll dll;
    const bool used = dll.module() != nullptr && dll.SetCapabilities(EveryCodeOn().c_str(), nullptr) == 0 &&
                      dll.Report().find(L"<Adapter>") != std::wstring::npos;
    dll.Uninitialize = nullptr;  // the host forgets it: only FreeLibrary follows
    return used;
  });
  EXPECT_NE(GetModuleHandleW(L"SolviApi.dll"), nullptr) << "the providers left behind keep their library";
  EXPECT_LT(growth.committedPrivate, kCycles * 16 * 1024);
  // The provider keeps its own copy of the adapter list: the count and the
  // built-in scenario's two records.
  constexpr int kListCopy = 4 + 2 * 2472;
  EXPECT_LT(growth.heapBytes, kCycles * (8 * 1024 + kListCopy));
  EXPECT_LT(growth.heapBlocks, kCycles * 64);
  EXPECT_LT(growth.handles, 2);
  EXPECT_LT(growth.tlsSlots, 1);
}

// The simulated adapter library, loaded and freed by itself as each provider
// lifetime loads and frees it, with the built-in scenario and with one read
// from a file.
TEST_F(UnloadE2E, SimulatorUnloadsClean) {
  using ListFunction = std::uint32_t (*)(const std::uint32_t*, void**);
  const std::wstring simulatorPath = BinaryPath(L"sim\\full\\SolviApi.dll");
  const struct {
    const char* what;
    const wchar_t* scenario;
  } cases[] = {
      {"SolviApi.dll with its built-in scenario", L""},
      {"SolviApi.dll with a scenario file", kTwoAdapters},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseScenario(*c.scenario ? SourcePath(c.scenario) : L"");
    ExpectFlat(Growth(c.what, kCycles,
                      [&](int) {
                        const platform::win32::UniqueModule module(LoadLibraryW(simulatorPath.c_str()));
                        if (!module) return false;
                        const auto getList =
                            reinterpret_cast<ListFunction>(GetProcAddress(module.get(), "WifiGetAdapterList"));
                        const std::uint32_t request[] = {135, 49444};
                        void* list = nullptr;
                        return getList != nullptr && getList(request, &list) == 0 && list != nullptr &&
                               *static_cast<const std::int32_t*>(list) > 0;
                      }),
               kCycles);
  }
}

}  // namespace
}  // namespace wifi::e2e
