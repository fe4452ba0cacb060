// Construction, destruction and the capability accessors of the provider.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "adapter/adapter_api.h"
#include "provider/wifi_provider.h"
#include "tests/doubles/fake_port.h"
#include "tests/doubles/provider_peer.h"

namespace wifi {
namespace {

using testing::FakePort;
using testing::Peer;

// A plain function pointer carries no state, so the tests and FakeGetAdapterList meet here: a test
// sets result and list before it makes a provider, and reads request and calls afterwards.
struct ListCall {
  std::uint32_t result = 0;
  AdapterApiRequest request{};
  int calls = 0;
  std::array<std::uint8_t, kAdapterListRecordSize> list{};
};
ListCall listCall;

// Hands out a pointer into listCall itself, so the provider must not free it. The pointer is set
// even when result reports a failure, which lets a test tell whether the provider goes by the
// result or by the pointer.
std::uint32_t FakeGetAdapterList(AdapterApiRequest* request, void** list) {
  ++listCall.calls;
  // Copied by value because the caller's request need not outlive the call, while the test looks
  // at it after the constructor has returned.
  listCall.request = *request;
  *list = listCall.list.data();
  return listCall.result;
}

class ProviderTest : public ::testing::Test {
 protected:
  // listCall is global and outlives a test. Without the reset, the call count and a failing result
  // would leak into the next one.
  void SetUp() override { listCall = {}; }
  // Must run before the provider is made, since the constructor does the loading. With false the
  // library can be found but has no list function, which is a different failure from no library at
  // all.
  void InstallAdapterLibrary(bool withListFunction) {
    auto& module = fake.libraries.searchPath[u"SolviApi.dll"];
    if (withListFunction) {
      module.functions["WifiGetAdapterList"] = reinterpret_cast<platform::ProcAddress>(&FakeGetAdapterList);
    }
  }
  FakePort fake;
};

// A missing library does not make construction fail: the error is kept as text for the report, and
// the provider still has its one lock and waits for its first configuration.
TEST_F(ProviderTest, WithoutAdapterLibraryRecordsItsError) {
  CWiFiProvider provider(fake.port);
  EXPECT_EQ(Peer(provider).errorList, std::vector<std::u16string>{u"Unable to find SolviApi.dll"});
  EXPECT_FALSE(Peer(provider).adapterList);
  EXPECT_FALSE(Peer(provider).adapterApiLibrary);
  EXPECT_TRUE(Peer(provider).firstConfiguration);
  EXPECT_EQ(fake.locks.created, 1);
}

// Library and list are separate states. The handle stays although nothing could be fetched through
// it, so code that sees adapterApiLibrary set must not conclude that adapterList is set too.
TEST_F(ProviderTest, WithoutListFunctionRecordsItsErrorAndKeepsTheLibrary) {
  InstallAdapterLibrary(false);
  CWiFiProvider provider(fake.port);
  EXPECT_EQ(Peer(provider).errorList,
            std::vector<std::u16string>{u"Unable to find WiFiGetAdapterList method in SolviApi.dll"});
  EXPECT_TRUE(Peer(provider).adapterApiLibrary);
  EXPECT_FALSE(Peer(provider).adapterList);
}

TEST_F(ProviderTest, FailingListCallRecordsItsError) {
  InstallAdapterLibrary(true);
  // The fake still fills in the list pointer, so the empty adapterList below shows that a nonzero
  // result alone makes the provider drop what it was given.
  listCall.result = 5;
  CWiFiProvider provider(fake.port);
  EXPECT_EQ(Peer(provider).errorList,
            std::vector<std::u16string>{u"Failed to load AdapterList in WiFiGetAdapterList method of SolviApi.dll"});
  EXPECT_FALSE(Peer(provider).adapterList);
}

TEST_F(ProviderTest, TakesTheAdapterListOnceWithItsRequest) {
  InstallAdapterLibrary(true);
  // The list opens with a four-byte count, low byte first, so setting this one byte gives a count
  // of 2 and the first record begins at offset 4.
  listCall.list[0] = 2;
  // The pattern wraps at 256: offset 4 holds 28, and offset 37 holds 259 - 256 = 3. Neighbouring
  // bytes differ, so a copy that is shifted or cut short does not compare equal.
  for (std::size_t i = 4; i < 4 + 2 * kAdapterRecordSize; ++i) listCall.list[i] = static_cast<std::uint8_t>(i * 7);
  CWiFiProvider provider(fake.port);
  EXPECT_TRUE(Peer(provider).errorList.empty());
  // A copy of the count and the two records, which the library may free.
  ASSERT_TRUE(Peer(provider).adapterList);
  // The copy ends with the second record. The rest of the library's much larger block, which the
  // count does not cover, must not be taken along.
  const std::vector<std::uint8_t> expected(listCall.list.begin(), listCall.list.begin() + 4 + 2 * kAdapterRecordSize);
  EXPECT_EQ(*Peer(provider).adapterList, expected);
  EXPECT_EQ(listCall.calls, 1);
  // Both numbers are part of the call's contract with the library, so a change to the request
  // structure that alters them has to show here.
  EXPECT_EQ(listCall.request.interfaceCode, 135u);
  EXPECT_EQ(listCall.request.recordSize, 49444u);
}

// The first provider sees a copy on the search path alone and must leave it; the second finds one
// in the system directory. Loading by bare name would make the first half fail.
TEST_F(ProviderTest, LoadsTheInstallerFromTheSystemDirectoryOnly) {
  fake.libraries.searchPath[u"MSI.dll"];  // a planted copy on the search path
  {
    CWiFiProvider provider(fake.port);
    EXPECT_FALSE(Peer(provider).installerLibrary);
  }
  fake.libraries.systemDirectory[u"MSI.dll"];
  CWiFiProvider provider(fake.port);
  EXPECT_TRUE(Peer(provider).installerLibrary);
}

TEST_F(ProviderTest, DestructionUnloadsAdapterLibraryThenInstaller) {
  InstallAdapterLibrary(true);
  fake.libraries.systemDirectory[u"MSI.dll"];
  { CWiFiProvider provider(fake.port); }
  // The vector compares in order, so this fixes the sequence of the unloads as well as their
  // number. The braces above end the provider's life before the check.
  EXPECT_EQ(fake.libraries.unloads, (std::vector<std::u16string>{u"SolviApi.dll", u"MSI.dll"}));
}

// A value counts as enabled when the number at its start is not zero: " 3x" reads as 3, while "x1"
// has no leading number and "00" reads as 0. Asking for an unknown name is not an error, but it
// does change the maps.
TEST_F(ProviderTest, AccessorsAddMissingNamesEmpty) {
  CWiFiProvider provider(fake.port);
  const struct {
    std::u16string value;
    bool enabled;
  } cases[] = {{u"1", true}, {u"2", true},  {u"-1", true},  {u" 3x", true},
               {u"", false}, {u"0", false}, {u"x1", false}, {u"00", false}};
  for (const auto& c : cases) {
    Peer(provider).capabilityValues[u"GAI"] = c.value;
    EXPECT_EQ(provider.IsCapabilityEnabled(u"GAI"), c.enabled) << std::string(c.value.begin(), c.value.end());
  }
  // These three names were not set before. The lookups answer false or empty text, and the counts
  // below show that asking has added the entries.
  EXPECT_FALSE(provider.IsCapabilityEnabled(u"GENREG"));
  EXPECT_EQ(provider.GetCapabilityValue(u"XSLTPATH"), u"");
  EXPECT_EQ(provider.GetCapabilityPath(u"CISCO-FAST-LOGGING"), u"");
  EXPECT_EQ(Peer(provider).capabilityValues.count(u"GENREG"), 1u);
  EXPECT_EQ(Peer(provider).capabilityValues.count(u"XSLTPATH"), 1u);
  EXPECT_EQ(Peer(provider).capabilityPaths.count(u"CISCO-FAST-LOGGING"), 1u);
  // Keys compare case-sensitively.
  Peer(provider).capabilityValues[u"genreg"] = u"1";
  EXPECT_FALSE(provider.IsCapabilityEnabled(u"GENREG"));
}

// UTF-16 little-endian bytes, as files and registry data hold text.
std::string Utf16LeBytes(std::u16string_view text) {
  std::string bytes;
  for (const char16_t unit : text) {
    // Low byte first: the letter A, 0x0041, becomes the bytes 41 00. Building the bytes by hand
    // keeps the result independent of the machine's own byte order.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST_F(ProviderTest, CreationKeepsTheInstallerCodeLists) {
  const std::u16string upgrade = u"{11111111-2222-3333-4444-555555555555}";
  const std::u16string product = u"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
  // Two zeros are appended because a multi-string needs one to end its text and another to end the
  // list.
  const auto multiString = [](const std::u16string& code) {
    const std::string bytes = Utf16LeBytes(code + std::u16string(2, u'\0'));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  };
  const std::u16string key = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelqo\\Wireless";
  // Type 7 is REG_MULTI_SZ. Both values must be in the registry before the provider is made, since
  // the constructor reads them.
  fake.registry.SetValue(key, u"UpgradeCodes", 7, multiString(upgrade));
  fake.registry.SetValue(key, u"ProductCodes", 7, multiString(product));
  CWiFiProvider provider(fake.port);
  EXPECT_EQ(Peer(provider).upgradeCodes, std::vector<std::u16string>{upgrade});
  EXPECT_EQ(Peer(provider).productCodes, std::vector<std::u16string>{product});
}

// The capability calls work on the provider's own configuration path and
// records: the first SetCapabilities only records, a later one acts and
// records what its commands name.
TEST_F(ProviderTest, CapabilityCallsWorkOnTheProvidersState) {
  const std::u16string path = u"C:\\config\\WiFiProvider.xml";
  fake.files.contents[path] = Utf16LeBytes(
      u"<Providers><Provider><DLL>X.dll</DLL><Capabilities><Capability><Name>A</Name></Capability>"
      u"</Capabilities></Provider></Providers>");
  CWiFiProvider provider(fake.port);
  ASSERT_EQ(provider.Initialize(path.c_str()), 0u);
  std::u16string buffer(200, u'#');
  // The length goes in as the room in the buffer and comes back as the units written, so it has to
  // be set again before each call that reuses it.
  std::uint64_t length = buffer.size();
  provider.EnumCapabilities(buffer.data(), &length);
  // EnumCapabilities counts the closing zero in the length it returns, hence the zero at the end
  // of the expected text. GetProviderInfo below does not count it, and it leaves the Capabilities
  // element out.
  EXPECT_EQ(buffer.substr(0, length),
            std::u16string(u"<Capabilities><Capability><Name>A</Name></Capability>") + u"</Capabilities>" + u'\0');
  length = buffer.size();
  provider.GetProviderInfo(buffer.data(), &length);
  EXPECT_EQ(buffer.substr(0, length), u"<Providers><Provider><DLL>X.dll</DLL></Provider></Providers>");

  // RefPath packs three parts between bars: the start command, the stop command and the log file.
  // LEVEL names LOGCMD as the capability it belongs to, and its value 3 is what replaces
  // #LOG_LEVEL in the start command.
  const std::u16string settings =
      u"<Capabilities><Capability><Name>LOGCMD</Name><Value>1</Value><MetaData><Reference>2</Reference>"
      u"<RefPath>start.cmd #LOG_LEVEL|stop.cmd|C:\\x.log</RefPath></MetaData></Capability>"
      u"<Capability><Name>LEVEL</Name><Value>3</Value><MetaData><DependentTag>LOGCMD</DependentTag></MetaData>"
      u"</Capability></Capabilities>";
  provider.SetCapabilities(settings.c_str());
  EXPECT_FALSE(Peer(provider).firstConfiguration);
  EXPECT_EQ(Peer(provider).capabilityValues,
            (std::map<std::u16string, std::u16string>{{u"LOGCMD", u"1"}, {u"LEVEL", u"3"}}));
  EXPECT_TRUE(fake.processes.runs.empty());
  // The same settings again: now the log path is taken from the third part of RefPath, and the
  // start command runs once as "start.cmd 3".
  provider.SetCapabilities(settings.c_str());
  EXPECT_EQ(Peer(provider).capabilityPaths[u"LOGCMD"], u"C:\\x.log");
  EXPECT_EQ(Peer(provider).dependentKeys, std::vector<std::int32_t>{3});
  ASSERT_EQ(fake.processes.runs.size(), 1u);
  EXPECT_NE(fake.processes.runs[0].commandLine.find(u"start.cmd 3"), std::u16string::npos);
}

// The limit leaves room for a closing zero: 259 characters are kept and 260 are refused with 24.
// Null succeeds and keeps the earlier path, but a path that is too long clears it, so a failed
// call does not leave the old configuration in force.
TEST_F(ProviderTest, InitializeKeepsPathsUpTo259Characters) {
  CWiFiProvider provider(fake.port);
  const std::u16string fits(259, u'a');
  EXPECT_EQ(provider.Initialize(fits.c_str()), 0u);
  EXPECT_EQ(FixedText(Peer(provider).configPath), fits);
  EXPECT_EQ(provider.Initialize(nullptr), 0u);
  EXPECT_EQ(FixedText(Peer(provider).configPath), fits);
  const std::u16string tooLong(260, u'b');
  EXPECT_EQ(provider.Initialize(tooLong.c_str()), 24u);
  EXPECT_EQ(FixedText(Peer(provider).configPath), u"");
}

TEST_F(ProviderTest, ProviderInstanceLivesUntilDestroyed) {
  CWiFiProvider& first = GetProvider(fake.port);
  // Marks this instance. A new one could be allocated at the same address, so the later check
  // looks for the lost logging flag instead of comparing pointers.
  first.SetLogging(true);
  EXPECT_EQ(&GetProvider(fake.port), &first);
  DestroyProvider();
  EXPECT_EQ(ExistingProvider(), nullptr);
  // Destroying when there is no instance must do nothing.
  DestroyProvider();
  EXPECT_FALSE(Peer(GetProvider(fake.port)).loggingActive);
  // The instance is global but was made on this fixture's port, so it has to go before the fixture
  // does.
  DestroyProvider();
}

// Where the adapter library is looked for: the safe directories by name,
// then by full path the system folders, the absolute PATH entries in order
// and the installation folder; never a folder relative to the current one.
TEST_F(ProviderTest, AdapterLibrarySearchSkipsTheCurrentDirectory) {
  // Stands in search order, so the first n entries are exactly the places tried when the library
  // lies at the nth. Of the nine PATH entries below four survive: the relative, empty,
  // drive-relative and rooted ones have no place here.
  const std::vector<std::u16string> everyPlace = {
      u"SolviApi.dll",
      u"C:\\windows\\System\\SolviApi.dll",
      u"C:\\windows\\SolviApi.dll",
      u"C:\\Tools\\SolviApi.dll",
      u"C:\\Quoted Dir\\SolviApi.dll",
      u"\\\\server\\share\\SolviApi.dll",
      u"d:/forward/SolviApi.dll",
      u"C:\\Zelqo\\SolviApi.dll",
  };
  const struct {
    const char* name;
    std::u16string installedAt;  // empty: nowhere
    std::size_t tried;           // how many places of everyPlace were tried
  } cases[] = {
      {"beside the host or in a folder the host named", u"SolviApi.dll", 1},
      {"in the Windows directory", u"C:\\windows\\SolviApi.dll", 3},
      {"in a quoted PATH entry", u"C:\\Quoted Dir\\SolviApi.dll", 5},
      {"only in the installation folder", u"C:\\Zelqo\\SolviApi.dll", 8},
      {"nowhere", u"", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A port for each case, because the loads are recorded in it and a library put there would
    // still be found by the next case.
    FakePort port;
    port.environment.variables[u"PATH"] =
        u"relative\\bin;C:\\Tools;;\"C:\\Quoted Dir\";D:drive-relative;\\rooted;.;"
        u"\\\\server\\share;d:/forward/";
    port.registry.SetString(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelqo\\Wireless", u"InstallDir", u"C:\\Zelqo\\");
    if (c.installedAt == u"SolviApi.dll") {
      // A load by bare name is answered from searchPath and a load by full path from fullPaths, so
      // each case makes the library available to one kind of load.
      port.libraries.searchPath[c.installedAt];
    } else if (!c.installedAt.empty()) {
      port.libraries.fullPaths[c.installedAt];
    }
    CWiFiProvider provider(port.port);
    std::vector<std::u16string> tried;
    for (const std::u16string& load : port.libraries.loads) {
      // The constructor loads the installer as well, so the record is filtered by its last 12
      // characters, the length of "SolviApi.dll". The size is tested first, because for "MSI.dll"
      // the subtraction 7 - 12 would wrap round.
      if (load.size() >= 12 && load.compare(load.size() - 12, 12, u"SolviApi.dll") == 0) tried.push_back(load);
    }
    // The search must stop at the first hit: found in the Windows directory, the third place, it
    // leaves three loads and not eight.
    EXPECT_EQ(tried, std::vector<std::u16string>(everyPlace.begin(), everyPlace.begin() + c.tried));
    EXPECT_EQ(static_cast<bool>(Peer(provider).adapterApiLibrary), !c.installedAt.empty());
  }
}

// The host's callback calling back into the library, as an export would:
// inside a call of its own.
class ReenteringCallback final : public IProviderCallback {
 public:
  std::function<void()> work;
  std::uint32_t Notify(ProviderNotification* /*notification*/) override {
    if (work) {
      ProviderCall nested;
      // work is emptied before it runs. A nested report sends notifications too, and with work
      // still set they would start it again without end.
      std::exchange(work, nullptr)();
    }
    return 0;
  }
};

// The returned length leaves out the closing zero, so it can be used directly as the length of the
// text.
std::u16string WholeReport(CWiFiProvider& provider) {
  std::vector<char16_t> buffer(100000);
  std::uint64_t length = buffer.size();
  EXPECT_EQ(provider.GenerateReport(0, buffer.data(), &length), 0u);
  return std::u16string(buffer.data(), length);
}

// DestroyProvider inside a running call takes the provider out of reach at once but must put off
// its destruction, because the report further up the stack still uses it. The end of the outermost
// ProviderCall is when it goes.
TEST_F(ProviderTest, UninitializeInsideARunningReportWaitsForTheOutermostCall) {
  InstallAdapterLibrary(false);  // its error text shows which provider wrote a report
  const struct {
    const char* name;
    bool nestedReport;
  } cases[] = {{"callback calls Uninitialize", false}, {"callback calls Uninitialize, then GenerateReport", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake serves both cases, and the unload left by the previous one would upset the checks
    // on this one.
    fake.libraries.unloads.clear();
    ReenteringCallback callback;
    std::u16string nestedReport;
    CWiFiProvider* fresh = nullptr;
    {
      ProviderCall outer;
      CWiFiProvider& old = GetProvider(fake.port);
      old.RegisterCallback(&callback);
      // A marker text: whichever report contains it was written by the old provider.
      Peer(old).errorList.push_back(u"old provider");
      callback.work = [&] {
        DestroyProvider();
        EXPECT_EQ(ExistingProvider(), nullptr);
        if (c.nestedReport) nestedReport = WholeReport(GetProvider(fake.port));
        // Null in the first case, where nothing makes a new provider, and the second provider in
        // the other. The check after the block then covers both.
        fresh = ExistingProvider();
      };
      const std::u16string report = WholeReport(old);
      EXPECT_NE(report.find(u"<UL_ERROR>old provider</UL_ERROR></WiFiProvider>\n"), std::u16string::npos);
      EXPECT_TRUE(fake.libraries.unloads.empty()) << "destroyed while its report ran";
    }
    // The outer call has ended by now. One unload means that the old provider is gone and that the
    // new one, which loaded the same library, was not taken with it.
    EXPECT_EQ(fake.libraries.unloads, std::vector<std::u16string>{u"SolviApi.dll"});
    EXPECT_EQ(ExistingProvider(), fresh);
    if (c.nestedReport) {
      ASSERT_NE(fresh, nullptr);
      EXPECT_EQ(nestedReport.find(u"old provider"), std::u16string::npos);
      EXPECT_NE(nestedReport.find(u"</WiFiProvider>\n"), std::u16string::npos);
    }
    DestroyProvider();
  }
}

}  // namespace
}  // namespace wifi
