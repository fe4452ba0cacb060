// The provider as a guest that its surroundings treat badly: an adapter
// library that frees and rebuilds its list, cuts it short, throws or calls
// back in from inside every call; a host callback that throws; and the
// installation folder in the forms a machine may hold it.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace wifi::e2e {
namespace {

constexpr const wchar_t* kWirelessKey = L"SOFTWARE\\Zelqo\\Wireless";
constexpr const char* kRootEnd = "</WiFiProvider>\n";

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each case meets the machine with the installation folder the fixtures
// were written for.
class GuestE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    installDir_.SetString(L"InstallDir", L"C:\\Zelqo\\");
    UseSimulator(Simulator::Full);
    UseScenario(L"");
  }

  // A scenario of the test's own, in its folder.
  void UseScenarioText(const std::string& json) {
    folder_.WriteFile(L"scenario.json", json);
    UseScenario(folder_.path() + L"\\scenario.json");
  }

  // The two-adapter scenario with another answer of the list's function.
  void UseTwoAdaptersListing(const std::string& listEntry) {
    std::string json = ReadFileBytes(SourcePath(L"tests\\e2e\\scenarios\\two_adapters.json"));
    const std::string plain = "\"WifiGetAdapterList\": { \"result\": 0 }";
    const auto at = json.find(plain);
    ASSERT_NE(at, std::string::npos);
    UseScenarioText(json.replace(at, plain.size(), "\"WifiGetAdapterList\": " + listEntry));
  }

  ScopedKey installDir_{HKEY_LOCAL_MACHINE, kWirelessKey};
  ScopedDirectory folder_;
};

// What the list's function does, and what the report (every code on) is
// then, made from the two-adapter fixture.
struct ListCase {
  const char* name;
  const char* listEntry;
  bool noAdapters;        // the adapters give way to "<NoAdapter/>"
  const char* lastError;  // the error before the root end tag, or none
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class AdapterListE2E : public GuestE2E, public ::testing::WithParamInterface<ListCase> {};

TEST_P(AdapterListE2E, ReportStandsOnTheListAsTaken) {
  const ListCase& c = GetParam();
  UseTwoAdaptersListing(c.listEntry);
  std::string expected = ReadFileBytes(SourcePath(L"tests\\e2e\\fixtures\\two_adapters_report.xml"));
  ASSERT_NE(expected.find("<Adapter>"), std::string::npos);
  if (c.noAdapters) {
    const auto adapters = expected.find("<Adapter>");
    expected.replace(adapters, expected.size() - adapters, "<NoAdapter/>\n" + std::string(kRootEnd));
  }
  if (c.lastError != nullptr) {
    expected.insert(expected.size() - std::string(kRootEnd).size(),
                    "<UL_ERROR>" + std::string(c.lastError) + "</UL_ERROR>");
  }
  ProviderDll dll;
  ASSERT_EQ(dll.SetCapabilities(EveryCodeOn().c_str(), nullptr), 0u);
  // The second report reads the list after the library has had every call
  // of the first.
  for (int report = 1; report <= 2; ++report) {
    SCOPED_TRACE(report);
    EXPECT_EQ(Narrow(dll.Report()), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AdapterListE2E,
    ::testing::Values(ListCase{"FreedAndRebuiltAtEveryCall", R"({ "result": 0, "rebuilds": true })", false, nullptr},
                      ListCase{"CutShortByUnreadableMemory", R"({ "result": 0, "atMappingEnd": true, "count": 3 })",
                               false, "Adapter list truncated: 2 of 3 adapters"},
                      ListCase{"Throwing", R"({ "throws": true })", true,
                               "Failed to load AdapterList in WiFiGetAdapterList method of SolviApi.dll"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Functions of every shape that throw instead of answering: each is a
// failed call of its own, and the rest of the report goes on.
TEST_F(GuestE2E, ThrowingFunctionsAreFailedCalls) {
  UseScenarioText(R"({ "adapters": [ { "AdapterId": 1, "MACAddress": "00:A0:C9:01:02:03", "functions": {
      "IsAdapterSupported": { "throws": true },
      "GetHwRadioState": { "throws": true, "value": 1 },
      "Get802_1xState": { "value": 5 }, "GetAuthenticationStatus": { "value": 1 },
      "GetAssociationStatus": { "value": 1 },
      "WifiGetSignalParameters": { "throws": true },
      "WifiGetPSPInfo": { "PowerSaveMode": 2 },
      "WifiGetScanList": { "throws": true } } } ] })");
  ProviderDll dll;
  ASSERT_EQ(dll.SetCapabilities(L"<Capabilities><Capability><Name>GCI</Name><Value>1</Value></Capability>"
                                L"<Capability><Name>GSP</Name><Value>1</Value></Capability>"
                                L"<Capability><Name>SCANLIST</Name><Value>1</Value></Capability></Capabilities>",
                                nullptr),
            0u);
  std::vector<wchar_t> buffer(64 * 1024);
  std::uint64_t length = buffer.size();
  ASSERT_EQ(dll.GenerateReport(0, buffer.data(), &length), 0u) << length;
  EXPECT_EQ(Narrow(std::wstring(buffer.data(), length)),
            "<WiFiProvider>\n<RC_FILE_TAG>C:\\Zelqo\\UnifiedLogging\\SolviLog.log</RC_FILE_TAG>"
            "<RC_FILE_TAG>C:\\Zelqo\\UnifiedLogging\\ds-debug.log</RC_FILE_TAG>"
            "<Adapter><IsAdapterSupported><UL_ERROR></UL_ERROR></IsAdapterSupported>\n"
            "<ConnectionInformation><HWRadioState>0</HWRadioState><State802_1x>5</State802_1x>"
            "<AuthenticationStatus>1</AuthenticationStatus><AssociationStatus>1</AssociationStatus>"
            "</ConnectionInformation>\n"
            "<SignalParams><UL_ERROR></UL_ERROR></SignalParams>\n"
            "<PowerSaveInfo><PowerSaveMode>2</PowerSaveMode></PowerSaveInfo>\n"
            "<CurrentProfile></CurrentProfile>\n"
            "<ScanList><UL_ERROR>Getting Scan List</UL_ERROR></ScanList>\n"
            "</Adapter>\n</WiFiProvider>\n");
}

// A library that asks for a report from inside every call of its list's
// function: every nested call would create a provider whose creation calls
// again. Four levels of nesting still get their report; the fifth is
// answered at once.
TEST_F(GuestE2E, CallsNestedWithoutEndStopAtTheBound) {
  UseScenarioText(R"({ "WifiGetAdapterList": { "reenters": "always" },
      "adapters": [ { "AdapterId": 1, "MACAddress": "00:A0:C9:01:02:03" } ] })");
  ProviderDll dll;
  const std::wstring report = dll.Report();
  EXPECT_TRUE(EndsWith(report, L"</Adapter>\n</WiFiProvider>\n")) << Narrow(report);

  using NestedReportFn = const wchar_t* (*)(std::uint32_t, std::uint32_t*);
  const auto nested =
      reinterpret_cast<NestedReportFn>(GetProcAddress(GetModuleHandleW(L"SolviApi.dll"), "SimulatorNestedReport"));
  ASSERT_NE(nested, nullptr);
  std::vector<std::wstring> reports;
  for (std::uint32_t index = 0;; ++index) {
    std::uint32_t result = 99;
    const wchar_t* text = nested(index, &result);
    if (text == nullptr) break;
    EXPECT_EQ(result, 0u) << index;
    reports.emplace_back(text);
  }
  // The deepest returned first.
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[0],
            L"<WiFiProvider>\n<UL_ERROR>Report not generated: calls nested too deeply</UL_ERROR></WiFiProvider>\n");
  for (std::size_t level = 1; level < reports.size(); ++level) EXPECT_EQ(reports[level], report) << level;
}

// A host that asks for a report from inside every report, four levels
// deep, then once more with the WIFIPLR-only flag: the call too deep keeps
// that flag's promise, nothing written without WIFIPLR, and the error report
// with it.
class NestingCallback final : public IProviderCallback {
 public:
  explicit NestingCallback(ProviderDll& dll) : dll_(dll) {}
  std::uint32_t Notify(ProviderNotification* notification) override {
    if (notification->kind != 2 || ++depth_ > 5) return 0;
    if (depth_ < 5) {
      static_cast<void>(dll_.Report());
      return 0;
    }
    probe.assign(256, L'#');
    length = probe.size();
    result = dll_.GenerateReport(1, probe.data(), &length);
    return 0;
  }
  std::wstring probe;
  std::uint64_t length = 0;
  std::uint32_t result = 99;

 private:
  ProviderDll& dll_;
  int depth_ = 0;
};

TEST_F(GuestE2E, ACallTooDeepHonoursTheWifiplrFlag) {
  const std::wstring tooDeep =
      L"<WiFiProvider>\n<UL_ERROR>Report not generated: calls nested too deeply</UL_ERROR></WiFiProvider>\n";
  for (const bool wifiplr : {false, true}) {
    SCOPED_TRACE(wifiplr ? "WIFIPLR on" : "WIFIPLR off");
    ProviderDll dll;
    if (wifiplr) {
      ASSERT_EQ(dll.SetCapabilities(L"<Capabilities><Capability><Name>WIFIPLR</Name><Value>1</Value></Capability>"
                                    L"</Capabilities>",
                                    nullptr),
                0u);
    }
    NestingCallback callback(dll);
    ASSERT_EQ(dll.RegisterCallbacks(&callback), 0u);
    EXPECT_TRUE(EndsWith(dll.Report(), L"</Adapter>\n</WiFiProvider>\n"));
    EXPECT_EQ(callback.result, 0u);
    if (wifiplr) {
      EXPECT_EQ(callback.length, tooDeep.size());
      EXPECT_EQ(callback.probe.substr(0, tooDeep.size() + 1), tooDeep + L'\0');
    } else {
      EXPECT_EQ(callback.length, 256u);
      EXPECT_EQ(callback.probe, std::wstring(256, L'#'));
    }
    ASSERT_EQ(dll.Uninitialize(), 0u);
  }
}

// A host callback that throws at one notification: the host still gets the
// report as far as it got, closed, in the buffer it offered, and the next
// report is whole.
class ThrowingCallback final : public IProviderCallback {
 public:
  explicit ThrowingCallback(std::wstring at) : at_(std::move(at)) {}
  std::uint32_t Notify(ProviderNotification* notification) override {
    const auto* text = reinterpret_cast<const wchar_t*>(notification->data);
    const std::wstring seen = text != nullptr ? text : L"ReportStarted";
    ++notifications;
    if (armed && seen == at_) {
      armed = false;
      throw std::runtime_error("the host's callback failed");
    }
    return 0;
  }
  bool armed = true;
  int notifications = 0;

 private:
  std::wstring at_;
};

TEST_F(GuestE2E, ThrowingCallbackEndsTheReportWhereItStood) {
  const std::wstring files =
      L"<RC_FILE_TAG>C:\\Zelqo\\UnifiedLogging\\SolviLog.log</RC_FILE_TAG>"
      L"<RC_FILE_TAG>C:\\Zelqo\\UnifiedLogging\\ds-debug.log</RC_FILE_TAG>";
  const std::wstring stopped = L"<UL_ERROR>Report incomplete: an exception was thrown</UL_ERROR></WiFiProvider>\n";
  const struct {
    const wchar_t* at;
    std::wstring expected;
  } cases[] = {
      {L"ReportStarted", L"<WiFiProvider>\n" + stopped},
      {L"Generating Wifi Adapter List ...", L"<WiFiProvider>\n" + files + stopped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.at));
    ProviderDll dll;
    ThrowingCallback callback(c.at);
    ASSERT_EQ(dll.RegisterCallbacks(&callback), 0u);
    std::vector<wchar_t> buffer(64 * 1024);
    std::uint64_t length = buffer.size();
    ASSERT_EQ(dll.GenerateReport(0, buffer.data(), &length), 0u) << length;
    EXPECT_EQ(std::wstring(buffer.data(), length), c.expected);
    // Nothing was left held: the next report runs whole and is heard.
    callback.notifications = 0;
    const std::wstring next = dll.Report();
    EXPECT_TRUE(EndsWith(next, L"</Adapter>\n</WiFiProvider>\n")) << Narrow(next);
    EXPECT_EQ(callback.notifications, 3);
    ASSERT_EQ(dll.Uninitialize(), 0u);
  }
}

// The installation folder as the machine may hold it: the two logs under
// it are named with one separator, whatever its length.
TEST_F(GuestE2E, InstallDirFormsNameTheLogsWhole) {
  const std::wstring longFolder = L"C:\\" + std::wstring(300, L'd') + L"\\";
  const auto text = [](const std::wstring& value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(value.c_str());
    return std::vector<BYTE>(bytes, bytes + (value.size() + 1) * sizeof(wchar_t));
  };
  const std::wstring notFound = L"Tavik Installation Path NOT found";
  const struct {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
    std::wstring folder;  // what stands before "UnifiedLogging\"
  } cases[] = {
      {"with its backslash", REG_SZ, text(L"C:\\Zelqo\\"), L"C:\\Zelqo\\"},
      {"without a trailing backslash", REG_SZ, text(L"C:\\Zelqo"), L"C:\\Zelqo\\"},
      {"expandable", REG_EXPAND_SZ, text(L"%SystemDrive%\\Zelqo\\"), L"C:\\Zelqo\\"},
      {"a number", REG_DWORD, {0x43, 0x00, 0x3A, 0x00}, notFound},
      {"text stored as binary", REG_BINARY, text(L"C:\\Zelqo\\"), notFound},
      {"longer than a path buffer", REG_SZ, text(longFolder), longFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    installDir_.SetBinary(L"InstallDir", c.type, c.data);
    UseSimulator(Simulator::None);
    ProviderDll dll;
    const std::wstring report = dll.Report();
    const std::wstring logs = L"<RC_FILE_TAG>" + c.folder + L"UnifiedLogging\\SolviLog.log</RC_FILE_TAG><RC_FILE_TAG>" +
                              c.folder + L"UnifiedLogging\\ds-debug.log</RC_FILE_TAG>";
    EXPECT_NE(report.find(logs), std::wstring::npos) << Narrow(report);
    ASSERT_EQ(dll.Uninitialize(), 0u);
  }
}

}  // namespace
}  // namespace wifi::e2e
