// Capability queries and settings through the real DLL under Wine: a real
// UTF-16LE configuration file, the real registry, a real command interpreter.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace wifi::e2e {
namespace {

// Drives the provider DLL through its calls and checks what comes out: the slices of the
// configuration text, a registry value, a file written by a command, and the report. Two helpers
// wrap the calls that fill a buffer and return the text with the reported length, so that a test
// can check one against the other. Order matters for the settings: the first SetCapabilities call
// on a provider only records values, while the registry write, the command and the log path need a
// second call.
constexpr const wchar_t* kTestKey = L"Software\\WiFiProviderCapabilitiesE2E";

// Takes the text up to its terminator but the length as the DLL reports it. The two differ by one,
// because this length counts the terminator.
std::pair<std::wstring, std::uint64_t> Capabilities(ProviderDll& dll) {
  std::vector<wchar_t> buffer(128001, L'#');
  std::uint64_t length = 0;
  EXPECT_EQ(dll.EnumCapabilities(buffer.data(), &length), 0u);
  return {std::wstring(buffer.data()), length};
}

// The length goes in as the capacity and comes back as the units written, here without the
// terminator. The text is cut by that length, so a count that is too large shows up as filler
// characters, and the minimum keeps the copy inside the buffer.
std::pair<std::wstring, std::uint64_t> ProviderInfo(ProviderDll& dll, std::uint64_t capacity = 4096) {
  std::vector<wchar_t> buffer(static_cast<std::size_t>(capacity), L'#');
  std::uint64_t length = capacity;
  EXPECT_EQ(dll.GetProviderInfo(buffer.data(), &length), 0u);
  return {std::wstring(buffer.data(), static_cast<std::size_t>(std::min(length, capacity))), length};
}

// SetUp picks the simulator and the empty scenario before a test body creates its ProviderDll.
class CapabilitiesE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSimulator(Simulator::Full);
    UseScenario(L"");
  }
  ScopedDirectory folder;
};

TEST_F(CapabilitiesE2E, SlicesOfARealFileKeepEveryUnit) {
  // U+0D41 then a line feed holds the bytes 0x0D 0x0A across two units, and
  // U+1A2B holds a 0x1A byte: a text-mode read would damage both.
  const std::wstring capabilities =
      L"<Capabilities><Capability><Name>A</Name><DisplayName>\x0D41\n\x1A2B</DisplayName></Capability>"
      L"</Capabilities>\r\n  ";
  // The "@" stands after the provider's closing tag, so it would show in the provider information
  // if that slice ran too far.
  const std::wstring file = L"<Providers><Provider><DLL>X.dll</DLL>" + capabilities + L"</Provider>@</Providers>";
  folder.WriteFile(L"WiFiProvider.xml", Utf16LeBytes(file));
  ProviderDll dll;
  ASSERT_EQ(dll.Initialize((folder.path() + L"\\WiFiProvider.xml").c_str()), 0u);
  EXPECT_EQ(Capabilities(dll), std::make_pair(capabilities, std::uint64_t{capabilities.size() + 1}));
  // The capabilities element is cut out, but the line break and two spaces after it stay. The same
  // four units also end the capabilities slice above, so they belong to both results.
  const std::wstring info = L"<Providers><Provider><DLL>X.dll</DLL>\r\n  </Provider>";
  EXPECT_EQ(ProviderInfo(dll), std::make_pair(info, std::uint64_t{info.size()}));
  // A capacity of 11 leaves room for 10 units and the terminator, which gives "<Providers" and a
  // length of 10.
  EXPECT_EQ(ProviderInfo(dll, 11), std::make_pair(info.substr(0, 10), std::uint64_t{10}));
}

TEST_F(CapabilitiesE2E, SampleConfigurationSlices) {
  ProviderDll dll;
  ASSERT_EQ(dll.Initialize(SourcePath(L"config\\WiFiProvider.xml").c_str()), 0u);
  const auto [capabilities, length] = Capabilities(dll);
  EXPECT_EQ(capabilities.rfind(L"<Capabilities>", 0), 0u);
  EXPECT_EQ(length, capabilities.size() + 1);
  EXPECT_NE(capabilities.find(L"<Name>GENREG</Name>"), std::wstring::npos);
  const auto [info, infoLength] = ProviderInfo(dll);
  EXPECT_NE(info.find(L"<DLL>WiFiProvider.dll</DLL>"), std::wstring::npos) << Narrow(info);
  // The capabilities must appear only in their own slice, not in the provider information as well.
  EXPECT_EQ(info.find(L"<Capability>"), std::wstring::npos);
  EXPECT_NE(info.find(L"</Provider>"), std::wstring::npos);
}

TEST_F(CapabilitiesE2E, SecondSettingWritesTheLevelAndRunsTheCommand) {
  const ScopedKey root(HKEY_CURRENT_USER, kTestKey);
  const std::wstring output = folder.path() + L"\\on.txt";
  // REG names the key and value to write, and W reaches it through its dependent tag. CMD holds
  // the command for on, the command for off and a log path, separated by bars; L and C supply the
  // 3 and 5 that replace its two placeholders. The redirection sign is escaped because the whole
  // text is XML.
  const std::wstring text =
      L"<Capabilities>"
      L"<Capability><Name>REG</Name><MetaData><DataType>3</DataType><Reference>1</Reference>"
      L"<RefPath>HKEY_CURRENT_USER\\" +
      std::wstring(kTestKey) +
      L"\\Levels|Level</RefPath></MetaData></Capability>"
      L"<Capability><Name>W</Name><DisplayName>Warn</DisplayName><Value>0</Value>"
      L"<MetaData><DependentTag>REG</DependentTag></MetaData></Capability>"
      L"<Capability><Name>CMD</Name><Value>1</Value><MetaData><Reference>2</Reference>"
      L"<RefPath>echo level #LOG_LEVEL category #CATEGORY_LEVEL &gt;\"" +
      output +
      L"\"|echo off|C:\\x.log</RefPath>"
      L"</MetaData></Capability>"
      L"<Capability><Name>L</Name><Value>3</Value><MetaData><DependentTag>CMD</DependentTag></MetaData></Capability>"
      L"<Capability><Name>C</Name><Value>5</Value><MetaData><DependentTag>CMD</DependentTag></MetaData></Capability>"
      L"</Capabilities>";
  ProviderDll dll;
  ASSERT_EQ(dll.SetCapabilities(text.c_str(), nullptr), 0u);
  HKEY levels = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kTestKey) + L"\\Levels").c_str(), 0, KEY_READ, &levels),
            ERROR_SUCCESS)
      << "the first call only records values";
  EXPECT_FALSE(FileExists(output));

  ASSERT_EQ(dll.SetCapabilities(text.c_str(), nullptr), 0u);
  // Accepting any type lets the read succeed for a value of the wrong type, so the type check
  // below can report it.
  DWORD level = 0, size = sizeof level, type = 0;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kTestKey) + L"\\Levels").c_str(), L"Level", RRF_RT_ANY, &type,
                         &level, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // 5 is binary 101: the bit worth 2 is clear, those worth 1 and 4 are set.
  EXPECT_EQ(level, 5u);  // created with every level on, then "Warn" off
  ASSERT_TRUE(FileExists(output));
  // The expected text is 18 characters long; the cut drops whatever echo puts after it, such as
  // the line end.
  EXPECT_EQ(ReadFileBytes(output).substr(0, 18), "level 3 category 5");

  // The provider after Uninitialize is new: its first call records values only.
  ASSERT_EQ(dll.Uninitialize(), 0u);
  // With the old output gone, a file found after the next call could only come from that call.
  ASSERT_TRUE(DeleteFileW(output.c_str()));
  ASSERT_EQ(dll.SetCapabilities(text.c_str(), nullptr), 0u);
  EXPECT_FALSE(FileExists(output));
}

TEST_F(CapabilitiesE2E, SettingsSwitchTheNextReport) {
  folder.Enter();
  // The path is relative, like the one the report gives for the registry output below.
  CreateDirectoryW(L"TEMP", nullptr);
  const std::wstring text =
      L"<Capabilities>"
      L"<Capability><Name>GENREG</Name><Value>1</Value></Capability>"
      L"<Capability><Name>CISCO-PEAP-LOGGING</Name><Value>1</Value><MetaData><Reference>2</Reference>"
      L"<RefPath>echo on #LOG_LEVEL|echo off|C:\\logs\\peap.log</RefPath></MetaData></Capability>"
      L"</Capabilities>";
  ProviderDll dll;
  // Taken before any setting, this report shows that neither entry is there by default, so the
  // later matches must come from the settings.
  const std::wstring before = dll.Report();
  EXPECT_EQ(before.find(L"RegOutput_Wireless.txt"), std::wstring::npos);
  ASSERT_EQ(dll.SetCapabilities(text.c_str(), nullptr), 0u);
  ASSERT_EQ(dll.SetCapabilities(text.c_str(), nullptr), 0u);  // the path is recorded from the second call on
  const std::wstring report = dll.Report();
  EXPECT_NE(report.find(L"<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Wireless.txt</RC_FILE_TAG>"), std::wstring::npos)
      << Narrow(report);
  EXPECT_NE(report.find(L"<RC_FILE_TAG>C:\\logs\\peap.log</RC_FILE_TAG>"), std::wstring::npos) << Narrow(report);
  EXPECT_EQ(before.find(L"peap.log"), std::wstring::npos);
}

TEST_F(CapabilitiesE2E, SampleEstimateHoldsAFullReportOfTwoAdapters) {
  folder.Enter();
  CreateDirectoryW(L"TEMP", nullptr);
  ProviderDll dll;
  ASSERT_EQ(dll.Initialize(SourcePath(L"config\\WiFiProvider.xml").c_str()), 0u);
  const std::wstring offered = Capabilities(dll).first;
  // One call is enough here, since the test needs the report sections switched on and not the
  // recorded paths. The scan list check below confirms that they are.
  ASSERT_EQ(dll.SetCapabilities(offered.c_str(), nullptr), 0u);
  const std::wstring info = ProviderInfo(dll).first;
  const std::wstring tag = L"<EstimatedReportSize>";
  const std::size_t at = info.find(tag);
  ASSERT_NE(at, std::wstring::npos);
  // Parsing starts just after the opening tag and stops at the first character that is no digit,
  // which is the start of the closing tag.
  const long long estimate = std::wcstoll(info.c_str() + at + tag.size(), nullptr, 10);
  const std::wstring report = dll.Report();
  ASSERT_NE(report.find(L"<ScanList>"), std::wstring::npos) << "every section is on";
  // The size is counted in UTF-16 units, not bytes. The cast keeps the comparison signed, so an
  // estimate that parsed as negative would fail instead of turning into a huge number.
  EXPECT_LE(static_cast<long long>(report.size()), estimate) << "the default simulator's report";
}

}  // namespace
}  // namespace wifi::e2e
