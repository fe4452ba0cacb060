// The real DLL under Wine, driven by ordinal as the host drives it.
#include <gtest/gtest.h>

#include "resources/string_ids.h"
#include "tests/e2e/e2e_support.h"

namespace wifi::e2e {
namespace {

// Runs the provider DLL and checks its report text, status codes, buffer lengths and callback
// notifications against fixed expectations. The fixture clears the provider's registry key and
// picks the full simulator; a test that needs other surroundings arranges them before the call
// that should see them. Calls go through a ProviderDll object, and an Uninitialize between two
// reports makes the later one come from a fresh provider. The registry key is machine-wide state,
// so the tests depend on SetUp removing what an earlier run left there.
constexpr const wchar_t* kWirelessKey = L"SOFTWARE\\Zelqo\\Wireless";
// Without an install directory the replacement text goes where the directory would, and no
// separator is added, so it runs straight into UnifiedLogging.
constexpr const wchar_t* kNoInstallDirFiles =
    L"<RC_FILE_TAG>Tavik Installation Path NOT foundUnifiedLogging\\SolviLog.log</RC_FILE_TAG>"
    L"<RC_FILE_TAG>Tavik Installation Path NOT foundUnifiedLogging\\ds-debug.log</RC_FILE_TAG>";

// The size test must come first: with a shorter text the unsigned subtraction would wrap and
// compare would throw out_of_range.
bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ProviderE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // The result is ignored because a key that is not there is already the wanted state.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kWirelessKey);
    UseSimulator(Simulator::Full);
    UseScenario(L"");
  }
};

TEST_F(ProviderE2E, MissingAdapterLibraryIsTheLastError) {
  UseSimulator(Simulator::None);
  ProviderDll dll;
  EXPECT_EQ(dll.Report(), std::wstring(L"<WiFiProvider>\n") + kNoInstallDirFiles +
                              L"<NoAdapter/>\n<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR></WiFiProvider>\n");
}

TEST_F(ProviderE2E, AdapterListFailuresAreTheLastError) {
  const struct {
    Simulator simulator;
    const wchar_t* scenario;
    const wchar_t* error;
  } cases[] = {
      {Simulator::NoList, L"", L"Unable to find WiFiGetAdapterList method in SolviApi.dll"},
      {Simulator::Full, L"tests\\e2e\\scenarios\\list_fails.json",
       L"Failed to load AdapterList in WiFiGetAdapterList method of SolviApi.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.error));
    UseSimulator(c.simulator);
    UseScenario(*c.scenario ? SourcePath(c.scenario) : L"");
    ProviderDll dll;
    const std::wstring report = dll.Report();
    EXPECT_TRUE(EndsWith(report, std::wstring(L"<NoAdapter/>\n<UL_ERROR>") + c.error + L"</UL_ERROR></WiFiProvider>\n"))
        << Narrow(report);
  }
}

TEST_F(ProviderE2E, WithAdapterListNoErrorAndNoNoAdapter) {
  ProviderDll dll;
  const std::wstring report = dll.Report();
  EXPECT_EQ(report.find(L"UL_ERROR>Unable"), std::wstring::npos) << Narrow(report);
  EXPECT_EQ(report.find(L"<NoAdapter/>"), std::wstring::npos) << Narrow(report);
  EXPECT_TRUE(EndsWith(report, L"</WiFiProvider>\n"));
}

TEST_F(ProviderE2E, AnyExportCanBeTheFirstCall) {
  const struct {
    const char* name;
    std::uint32_t (*call)(ProviderDll&);
  } firsts[] = {
      {"GenerateReport",
       [](ProviderDll& d) {
         std::uint64_t n = 0;
         // With no room at all the expected status is 1, so it is mapped to 0 for the shared check
         // below; another status becomes 9 and fails there.
         return d.GenerateReport(0, nullptr, &n) == 1 ? 0u : 9u;
       }},
      {"StartLogging", [](ProviderDll& d) { return d.StartLogging(); }},
      {"StopLogging", [](ProviderDll& d) { return d.StopLogging(); }},
      {"RegisterCallbacks", [](ProviderDll& d) { return d.RegisterCallbacks(nullptr); }},
      {"Initialize", [](ProviderDll& d) { return d.Initialize(nullptr); }},
      {"EnumCapabilities",
       [](ProviderDll& d) {
         std::uint64_t n = 0;
         return d.EnumCapabilities(nullptr, &n);
       }},
      {"GetProviderInfo",
       [](ProviderDll& d) {
         std::uint64_t n = 0;
         return d.GetProviderInfo(nullptr, &n);
       }},
      {"SetCapabilities", [](ProviderDll& d) { return d.SetCapabilities(L"<Capabilities/>", nullptr); }},
      {"Uninitialize", [](ProviderDll& d) { return d.Uninitialize(); }},
  };
  ProviderDll dll;
  const std::wstring expected = dll.Report();
  for (const auto& first : firsts) {
    SCOPED_TRACE(first.name);
    // The report above, or the previous pass, has already used a provider; dropping it here makes
    // the next call the first one on a new provider.
    dll.Uninitialize();
    EXPECT_EQ(first.call(dll), 0u);
    EXPECT_EQ(dll.Report(), expected);
  }
}

TEST_F(ProviderE2E, InitializeAccepts259CharactersAndRefuses260) {
  ProviderDll dll;
  // 259 characters and the terminator fill 260 units, the value of MAX_PATH; one more character no
  // longer fits.
  const std::wstring fits(259, L'a'), tooLong(260, L'b');
  EXPECT_EQ(dll.Initialize(fits.c_str()), 0u);
  EXPECT_EQ(dll.Initialize(tooLong.c_str()), 24u);
  EXPECT_EQ(dll.Initialize(nullptr), 0u);
}

TEST_F(ProviderE2E, UninitializeTwiceThenFreshProvider) {
  ProviderDll dll;
  RecordingCallback callback;
  dll.RegisterCallbacks(&callback);
  EXPECT_EQ(dll.Uninitialize(), 0u);
  EXPECT_EQ(dll.Uninitialize(), 0u);
  dll.Report();
  EXPECT_TRUE(callback.seen.empty());  // the new provider has no callback
}

TEST_F(ProviderE2E, InstallDirNamesTheLogFiles) {
  ScopedKey key(HKEY_LOCAL_MACHINE, kWirelessKey);
  // The trailing backslash belongs to the value: the report puts UnifiedLogging directly behind
  // it.
  key.SetString(L"InstallDir", L"C:\\Zelqo\\");
  ProviderDll dll;
  const std::wstring report = dll.Report();
  EXPECT_NE(report.find(L"<WiFiProvider>\n<RC_FILE_TAG>C:\\Zelqo\\UnifiedLogging\\SolviLog.log</RC_FILE_TAG>"
                        L"<RC_FILE_TAG>C:\\Zelqo\\UnifiedLogging\\ds-debug.log</RC_FILE_TAG>"),
            std::wstring::npos)
      << Narrow(report);
}

TEST_F(ProviderE2E, WithoutInstallDirTheNotFoundTextStandsIn) {
  ProviderDll dll;
  EXPECT_NE(dll.Report().find(kNoInstallDirFiles), std::wstring::npos);
  ScopedKey key(HKEY_LOCAL_MACHINE, kWirelessKey);  // the key without the value
  // Drops the provider that reported while the key was absent, so that the next report is made
  // with the key present but without InstallDir.
  dll.Uninitialize();
  EXPECT_NE(dll.Report().find(kNoInstallDirFiles), std::wstring::npos);
}

TEST_F(ProviderE2E, InstallerLogOnlyWhenItExists) {
  ScopedDirectory windir;
  ScopedEnvironment variable(L"WINDIR", windir.path());
  ProviderDll dll;
  const std::wstring element = L"<RC_FILE_TAG>" + windir.path() + L"\\HalvexLog.txt</RC_FILE_TAG>";
  EXPECT_EQ(dll.Report().find(element), std::wstring::npos);
  // The same provider reports before and after the file appears, so its existence has to be looked
  // up anew for the second report.
  windir.WriteFile(L"HalvexLog.txt", "log");
  EXPECT_NE(dll.Report().find(L"<WiFiProvider>\n" + element), std::wstring::npos);
}

TEST_F(ProviderE2E, BufferOneTooSmallThenOneLarger) {
  ProviderDll dll;
  const std::wstring report = dll.Report();
  std::vector<wchar_t> buffer(report.size() + 1, L'#');
  // One unit short, as the terminator needs room too. For a report of 100 characters, 100 is
  // refused and 101 accepted, and both calls hand back 100.
  std::uint64_t length = report.size();
  EXPECT_EQ(dll.GenerateReport(0, buffer.data(), &length), 1u);
  EXPECT_EQ(length, report.size());
  EXPECT_EQ(buffer[0], L'#');
  length = report.size() + 1;
  EXPECT_EQ(dll.GenerateReport(0, buffer.data(), &length), 0u);
  EXPECT_EQ(length, report.size());
  EXPECT_EQ(std::wstring(buffer.data()), report);
}

TEST_F(ProviderE2E, NotificationsInOrder) {
  ProviderDll dll;
  RecordingCallback callback;
  EXPECT_EQ(dll.RegisterCallbacks(&callback), 0u);
  dll.Report();
  ASSERT_EQ(callback.seen.size(), 3u);
  EXPECT_EQ(callback.seen[0].kind, 2u);
  EXPECT_FALSE(callback.seen[0].hasData);
  EXPECT_EQ(callback.seen[0].size, 0u);
  const std::wstring progress[] = {L"Generating Wifi Unified Logging Files ...", L"Generating Wifi Adapter List ..."};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(callback.seen[i + 1].kind, 1u);
    EXPECT_EQ(callback.seen[i + 1].text, progress[i]);
    // The size is in bytes and counts the terminator: the adapter list text has 32 characters, so
    // (32 + 1) * 2 = 66.
    EXPECT_EQ(callback.seen[i + 1].size, (progress[i].size() + 1) * sizeof(wchar_t));
  }
}

TEST_F(ProviderE2E, FlagBitZeroWithoutWifiplrReportsNothing) {
  ProviderDll dll;
  RecordingCallback callback;
  dll.RegisterCallbacks(&callback);
  std::vector<wchar_t> buffer(16, L'#');
  std::uint64_t length = buffer.size();
  // Sixteen units could not hold even the root's start and end tags, so status 0 with buffer and
  // length unchanged shows that no report was written.
  EXPECT_EQ(dll.GenerateReport(1, buffer.data(), &length), 0u);
  EXPECT_EQ(length, buffer.size());
  EXPECT_EQ(buffer[0], L'#');
  EXPECT_TRUE(callback.seen.empty());
}

TEST_F(ProviderE2E, StringTableCarriesTheTagTexts) {
  ProviderDll dll;
  const std::pair<UINT, std::wstring> strings[] = {{IDS_TAG_OPEN, L"<"},
                                                   {IDS_TAG_CLOSE_OPEN, L"</"},
                                                   {IDS_TAG_END, L">"},
                                                   {IDS_ROOT_NAME, L"WiFiProvider"}};
  for (const auto& [id, text] : strings) {
    wchar_t buffer[64] = {};
    // LoadStringW returns the number of characters without the terminator, and 0 for a missing
    // string, so WiFiProvider must give 12.
    EXPECT_EQ(LoadStringW(dll.module(), id, buffer, 64), static_cast<int>(text.size())) << id;
    EXPECT_EQ(std::wstring(buffer), text) << id;
  }
}

}  // namespace
}  // namespace wifi::e2e
