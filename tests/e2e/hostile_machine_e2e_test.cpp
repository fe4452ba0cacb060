// The real DLL on a machine that works against it: what stands in TEMP
// before a report, a class key deeper than any thread's stack, registry
// texts that a careless writer would lose, programs planted where a command
// is looked for, and children that never end.
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "capabilities/capability_settings.h"
#include "platform/child_process.h"
#include "platform/port.h"
#include "tests/e2e/e2e_support.h"

namespace wifi::e2e {
namespace {

constexpr const wchar_t* kClassKey =
    L"System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
constexpr const wchar_t* kDrivers = L"TEMP\\RegOutput_Drivers.xml";
constexpr const wchar_t* kGenreg =
    L"<Capabilities><Capability><Name>GENREG</Name><Value>1</Value></Capability></Capabilities>";

std::wstring Element(const wchar_t* file) {
  return std::wstring(L"<RC_FILE_TAG CLEANUP=\"1\">") + file + L"</RC_FILE_TAG>";
}

std::wstring NotWritten(const wchar_t* file, const wchar_t* reason) {
  return std::wstring(L"<UL_ERROR>Registry export not written: ") + file + L": " + reason + L"</UL_ERROR>";
}

// A Unix symbolic link, as anyone with a shell on the machine makes one:
// Wine shows a linked folder as a reparse point, a linked file as the file.
void UnixLink(const std::wstring& target, const std::wstring& link) {
  std::wstring line = L"/bin/ln -s " + target + L" " + link;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_EQ(CreateProcessThroughWine(nullptr, line, false, nullptr, startup, process), 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The handle of a Unix program does not wait for it: the link's target
  // shows through the link once it is there.
  for (int tries = 0; tries < 500 && !FileExists(link); ++tries) Sleep(10);
  ASSERT_TRUE(FileExists(link)) << Narrow(link);
}

// The registry section through the DLL, in a folder of the test's own.
class HostileTempE2E : public ::testing::Test {
 protected:
  HostileTempE2E() {
    UseSimulator(Simulator::None);
    directory_.Enter();
    adapter_.SetString(L"DriverDesc", L"Adapter");
  }

  std::wstring Report() {
    ProviderDll dll;
    EXPECT_EQ(dll.SetCapabilities(kGenreg, nullptr), 0u);
    return dll.Report();
  }

  ScopedKey wireless_{HKEY_LOCAL_MACHINE, L"Software\\Zelqo\\Wireless"};
  ScopedKey adapter_{HKEY_LOCAL_MACHINE, std::wstring(kClassKey) + L"\\9998"};
  ScopedDirectory directory_;
};

// What stood in TEMP before the report never passes for this report's
// export, and the export never writes through it.
TEST_F(HostileTempE2E, WhatStandsInTempIsRemovedOrRefusedNeverWrittenThrough) {
  const struct {
    const char* label;
    std::function<void(const ScopedDirectory&)> arrange;
    std::wstring wanted;  // in the report
    std::wstring unwanted;
    std::function<void()> check;
  } cases[] = {
      {"a stale export of a key that is gone",
       [](const ScopedDirectory& place) { place.WriteFile(L"TEMP\\RegOutput_WiMax.txt", "stale"); },
       Element(L"TEMP\\RegOutput_WiMax.txt"), L"", [] { EXPECT_FALSE(FileExists(L"TEMP\\RegOutput_WiMax.txt")); }},
      {"a read-only earlier class export",
       [](const ScopedDirectory& place) {
         place.WriteFile(kDrivers, "stale");
         ASSERT_TRUE(SetFileAttributesW(kDrivers, FILE_ATTRIBUTE_READONLY));
       },
       NotWritten(kDrivers, L"an earlier file cannot be removed (error 5)"), Element(kDrivers),
       [] {
         EXPECT_EQ(ReadFileBytes(kDrivers), "stale");
         SetFileAttributesW(kDrivers, FILE_ATTRIBUTE_NORMAL);
       }},
      {"a folder of the class export's name",
       [](const ScopedDirectory&) {
         ASSERT_TRUE(CreateDirectoryW(L"TEMP", nullptr));
         ASSERT_TRUE(CreateDirectoryW(kDrivers, nullptr));
       },
       NotWritten(kDrivers, L"it is a folder"), Element(kDrivers), [] {}},
      // Wine shows a linked file as the file it leads to, and deletes that
      // file when asked to delete the link: the link is found all the same.
      {"a link in the class export's place",
       [](const ScopedDirectory& place) {
         ASSERT_TRUE(CreateDirectoryW(L"TEMP", nullptr));
         place.WriteFile(L"precious.txt", "precious");
         UnixLink(L"../precious.txt", L"TEMP/RegOutput_Drivers.xml");
       },
       NotWritten(kDrivers, L"it is a reparse point"), Element(kDrivers),
       [] { EXPECT_EQ(ReadFileBytes(L"precious.txt"), "precious"); }},
      {"TEMP a link to a folder elsewhere",
       [](const ScopedDirectory&) {
         ASSERT_TRUE(CreateDirectoryW(L"elsewhere", nullptr));
         UnixLink(L"elsewhere", L"TEMP");
       },
       NotWritten(kDrivers, L"TEMP is a reparse point"), Element(kDrivers),
       [] {
         WIN32_FIND_DATAW found;
         const HANDLE search = FindFirstFileW(L"elsewhere\\*.*", &found);
         ASSERT_NE(search, INVALID_HANDLE_VALUE);
         int entries = 0;
         do {
           ++entries;
         } while (FindNextFileW(search, &found));
         FindClose(search);
         EXPECT_EQ(entries, 2) << "only . and ..";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedDirectory place;
    place.Enter();
    c.arrange(place);
    const std::wstring report = Report();
    EXPECT_NE(report.find(c.wanted), std::wstring::npos) << Narrow(report);
    if (!c.unwanted.empty()) EXPECT_EQ(report.find(c.unwanted), std::wstring::npos) << Narrow(report);
    EXPECT_EQ(ulhost::ReadReportDocument(ReportDocument(report)).problem, "");
    c.check();
  }
}

// The class key's element of the class export, parsed with expat.
const ulhost::XmlElement* ClassKeyElement(const ulhost::XmlElement& document) {
  const ulhost::XmlElement* key = &document;
  for (std::u16string_view name : {u"HKEY_LOCAL_MACHINE", u"System", u"CurrentControlSet", u"Control", u"Class",
                                   u"{4D36E972-E325-11CE-BFC1-08002BE10318}"}) {
    const ulhost::XmlElement* next = nullptr;
    for (const ulhost::XmlElement* child : key->Children(u"Registry_Key")) {
      if (*child->Attribute(u"name") == name) next = child;
    }
    if (next == nullptr) return nullptr;
    key = next;
  }
  return key;
}

const ulhost::XmlElement* NamedKey(const ulhost::XmlElement& parent, std::u16string_view name) {
  for (const ulhost::XmlElement* child : parent.Children(u"Registry_Key")) {
    if (*child->Attribute(u"name") == name) return child;
  }
  return nullptr;
}

// The values of the test's adapter key in the class export, by name, as
// expat reads them.
std::map<std::u16string, std::u16string> AdapterValues() {
  std::map<std::u16string, std::u16string> values;
  const ulhost::XmlElement document = ParseXml(ReadFileBytes(kDrivers));
  const ulhost::XmlElement* classKey = ClassKeyElement(document);
  const ulhost::XmlElement* adapter = classKey ? NamedKey(*classKey, u"9998") : nullptr;
  EXPECT_NE(adapter, nullptr) << "no adapter key in the class export";
  if (adapter == nullptr) return values;
  for (const ulhost::XmlElement* value : adapter->Children(u"Registry_Value")) {
    values[*value->Attribute(u"name")] = *value->Attribute(u"value");
  }
  return values;
}

// How deep a document's elements nest, read with expat itself: ulhost's
// reader takes no document nested as deep as a registry may be.
struct Nesting {
  bool wellFormed = false;
  int deepestKey = 0;  // Registry_Key elements inside one another
};

Nesting ReadNesting(const std::string& document) {
  struct State {
    int keys = 0;
    int deepest = 0;
  } state;
  const XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char**) {
        auto* s = static_cast<State*>(data);
        if (std::u16string_view(reinterpret_cast<const char16_t*>(name)) == u"Registry_Key") {
          s->deepest = std::max(s->deepest, ++s->keys);
        }
      },
      [](void* data, const XML_Char* name) {
        if (std::u16string_view(reinterpret_cast<const char16_t*>(name)) == u"Registry_Key") {
          --static_cast<State*>(data)->keys;
        }
      });
  const bool parsed = XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return {parsed, state.deepest};
}

// Far deeper than Windows allows, as Wine does allow: the walk needs no
// thread stack for it, stops at Windows' deepest level with a well-formed
// file, and the export lock is free for the next call.
TEST_F(HostileTempE2E, AClassKeyDeeperThanAnyStackStopsAtWindowsDeepestLevel) {
  constexpr int kDepth = 2000;
  HKEY key = adapter_.key();
  std::vector<platform::win32::UniqueKey> chain;
  for (int level = 0; level < kDepth; ++level) {
    HKEY next = nullptr;
    ASSERT_EQ(RegCreateKeyExW(key, L"d", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &next, nullptr), ERROR_SUCCESS)
        << level;
    chain.emplace_back(next);
    key = next;
  }
  chain.clear();
  ASSERT_TRUE(CreateDirectoryW(L"TEMP", nullptr));
  ProviderDll dll;
  EXPECT_EQ(dll.SetCapabilities(kGenreg, nullptr), 0u);
  const std::wstring report = dll.Report();
  EXPECT_NE(report.find(Element(kDrivers)), std::wstring::npos) << Narrow(report);
  EXPECT_NE(report.find(L"<UL_ERROR>Registry export stopped at 512 levels</UL_ERROR>"), std::wstring::npos)
      << Narrow(report);
  const Nesting nesting = ReadNesting(ReadFileBytes(kDrivers));
  EXPECT_TRUE(nesting.wellFormed);
  EXPECT_EQ(nesting.deepestKey, 512);
  // The next export call is not left waiting for the lock.
  std::uint64_t length = 0;
  EXPECT_EQ(dll.GetProviderInfo(nullptr, &length), 0u);
}

// Tabs and line ends in registry names and data, and a CR in the report's
// own text, read back by expat exactly as they were.
TEST_F(HostileTempE2E, TabsAndLineEndsReadBackExactly) {
  adapter_.SetString(L"tab\tname", L"tab\there");
  adapter_.SetString(L"Lines", L"one\r\ntwo\rthree\nfour");
  adapter_.SetMultiString(L"Multi", {L"a", L"b"});
  ASSERT_TRUE(CreateDirectoryW(L"TEMP", nullptr));
  ProviderDll dll;
  EXPECT_EQ(dll.SetCapabilities(L"<Capabilities><Capability><Name>GENREG</Name><Value>1</Value></Capability>"
                                L"<Capability><Name>XSLTPATH</Name><Value>C:\\style&#13;sheet.xsl</Value></Capability>"
                                L"</Capabilities>",
                                nullptr),
            0u);
  const std::wstring report = dll.Report();
  const ulhost::ReportDocument read = ulhost::ReadReportDocument(ReportDocument(report));
  ASSERT_TRUE(read.root) << read.problem;
  EXPECT_EQ(read.root->ChildText(u"RC_XSLT_TAG"), u"C:\\style\rsheet.xsl");

  const std::map<std::u16string, std::u16string> values = AdapterValues();
  EXPECT_EQ(values, (std::map<std::u16string, std::u16string>{{u"DriverDesc", u"Adapter"},
                                                              {u"Lines", u"one\r\ntwo\rthree\nfour"},
                                                              {u"Multi", u"a\r\nb"},
                                                              {u"tab\tname", u"tab\there"}}));
}

// The stand-in program of the tests, copied to `path`.
void CopyStandIn(const std::wstring& path) {
  ASSERT_TRUE(CopyFileW(BinaryPath(L"tests\\e2e\\stand_in_program.exe").c_str(), path.c_str(), FALSE)) << Narrow(path);
}

std::wstring LoggingCommand(const std::wstring& onCommand) {
  return L"<Capabilities><Capability><Name>LOGCMD</Name><Value>1</Value><MetaData><Reference>2</Reference>"
         L"<RefPath>" +
         onCommand +
         L"|off</RefPath></MetaData></Capability><Capability><Name>LEVEL</Name><Value>3</Value>"
         L"<MetaData><DependentTag>LOGCMD</DependentTag></MetaData></Capability></Capabilities>";
}

// A "reg.exe" planted in a folder that a relative PATH entry names is not
// the one a logging command runs; the command still runs in the host's
// current directory, where its relative paths point.
TEST(LoggingCommandE2E, NoProgramPlantedOnARelativePathRuns) {
  ScopedDirectory directory;
  directory.Enter();
  ASSERT_TRUE(CreateDirectoryW(L"tools", nullptr));
  CopyStandIn(L"tools\\reg.exe");
  wchar_t path[32768];
  ASSERT_GT(GetEnvironmentVariableW(L"PATH", path, 32768), 0u);
  const ScopedEnvironment planted(L"PATH", L"tools;" + std::wstring(path));
  ProviderDll dll;
  const std::wstring text =
      LoggingCommand(L"reg query HKLM\\Software\\Microsoft /ve &gt; out.txt &amp; set &gt; env.txt");
  EXPECT_EQ(dll.SetCapabilities(text.c_str(), nullptr), 0u);  // the first call only records
  EXPECT_EQ(dll.SetCapabilities(text.c_str(), nullptr), 0u);
  EXPECT_FALSE(FileExists(L"planted.txt"));
  EXPECT_NE(ReadFileBytes(L"out.txt").find("HKEY_LOCAL_MACHINE"), std::string::npos);
  const std::string environment = ReadFileBytes(L"env.txt");
  EXPECT_NE(environment.find("NoDefaultCurrentDirectoryInExePath=1"), std::string::npos) << environment;
  const std::size_t pathLine = environment.find("\nPATH=");
  ASSERT_NE(pathLine, std::string::npos) << environment;
  const std::string childPath = environment.substr(pathLine, environment.find('\n', pathLine + 1) - pathLine);
  EXPECT_EQ(childPath.find("tools"), std::string::npos) << childPath;
  EXPECT_NE(childPath.find("system32"), std::string::npos) << childPath;
}

// A logging command that never ends, with its deadline shortened as only a
// test can: SetCapabilities returns, and the command is ended with the
// program it started.
TEST(LoggingCommandE2E, ACommandPastItsDeadlineIsEndedWithWhatItStarted) {
  ScopedDirectory directory;
  directory.Enter();
  constexpr const wchar_t* kAlive = L"WiFiProviderE2EHangingCommand";
  const std::wstring text =
      LoggingCommand(L"\"" + BinaryPath(L"tests\\e2e\\stand_in_program.exe") + L"\" hang " + kAlive + L" started.txt");
  std::map<std::u16string, std::u16string> values, paths;
  std::vector<std::int32_t> dependentKeys;
  bool firstConfiguration = true;
  const CapabilityRecords records{values, paths, dependentKeys, firstConfiguration};
  const auto* capabilities = reinterpret_cast<const char16_t*>(text.c_str());
  ApplyCapabilities(platform::SystemPort(), records, capabilities);
  ApplyCapabilities(platform::SystemPort(), records, capabilities, {platform::kChildDeadlines.registryEditor, 3'000});
  EXPECT_TRUE(FileExists(L"started.txt"));
  // Ending a program is asynchronous: the program's event goes with it.
  HANDLE alive = OpenEventW(SYNCHRONIZE, FALSE, kAlive);
  for (int tries = 0; alive != nullptr && tries < 100; ++tries) {
    CloseHandle(alive);
    Sleep(50);
    alive = OpenEventW(SYNCHRONIZE, FALSE, kAlive);
  }
  EXPECT_EQ(alive, nullptr) << "the command's program still runs";
  if (alive != nullptr) CloseHandle(alive);
}

// Run by its own CTest entry under code page 932: data bytes that are no
// text of the code page stand each for the character of its value.
TEST_F(HostileTempE2E, CodePage932DataThatIsNoTextStandsByteForByte) {
  // Its CTest entry names the code page, so that a Wine that did not take
  // it fails the entry rather than passing it unseen.
  wchar_t expected[16];
  if (GetEnvironmentVariableW(L"WIFI_EXPECT_ACP", expected, 16) == 0) GTEST_SKIP() << "runs under code page 932";
  ASSERT_EQ(std::to_wstring(GetACP()), expected);
  adapter_.SetBinary(L"valid", REG_NONE, {0x82, 0xA0, 0});
  adapter_.SetBinary(L"invalid", REG_NONE, {0x82, 0xA0, 0x81, 0x20, 0});
  ASSERT_TRUE(CreateDirectoryW(L"TEMP", nullptr));
  Report();
  const std::map<std::u16string, std::u16string> values = AdapterValues();
  EXPECT_EQ(values.at(u"valid"), u"\u3042");
  EXPECT_EQ(values.at(u"invalid"), (std::u16string{0x82, 0xA0, 0x81, 0x20}));
}

}  // namespace
}  // namespace wifi::e2e
