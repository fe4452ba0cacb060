// The report frame: its order, file elements, notifications and hand-back.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "provider/wifi_provider.h"
#include "registry_xml/registry_xml_exporter.h"
#include "resources/string_ids.h"
#include "tests/doubles/fake_port.h"
#include "tests/doubles/provider_peer.h"

namespace wifi {
namespace {

using testing::FakePort;
using testing::Narrow;
using testing::Peer;

constexpr std::u16string_view kWirelessKey = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelqo\\Wireless";

// One notification as it stood during the call. hasData keeps a null text apart from an empty one,
// and lockDepth is the state of the lock at that moment, which cannot be found out later.
struct Recorded {
  std::uint32_t kind;
  bool hasData;
  std::u16string text;
  std::uint64_t size;
  int lockDepth;
};

class RecordingCallback final : public IProviderCallback {
 public:
  explicit RecordingCallback(testing::FakeLocks& locks) : locks_(locks) {}
  std::uint32_t Notify(ProviderNotification* n) override {
    // The text is copied while the call runs, and null is tested first because a string must not
    // be built from a null pointer.
    seen.push_back({n->kind, n->data != nullptr, n->data ? std::u16string(n->data) : u"", n->size, locks_.depth});
    return 0;
  }
  std::vector<Recorded> seen;

 private:
  testing::FakeLocks& locks_;
};

class ReportWriterTest : public ::testing::Test {
 protected:
  // Returns the text cut to the length GenerateReport gives back, and expects success, so tests of
  // refusals call GenerateReport themselves.
  std::string Report(std::uint32_t flags = 0) {
    std::vector<char16_t> buffer(100000, u'#');
    std::uint64_t length = buffer.size();
    EXPECT_EQ(provider().GenerateReport(flags, buffer.data(), &length), 0u);
    return Narrow(std::u16string(buffer.data(), length));
  }
  CWiFiProvider& provider() {
    // Made at the first use and not in a SetUp, so that a test can fill the registry and the
    // environment first. A test that touches Peer(provider()) has fixed what the constructor sees
    // from then on.
    if (!provider_) provider_ = std::make_unique<CWiFiProvider>(fake.port);
    return *provider_;
  }

  // Declared before provider_, so it is destroyed after it: the provider's destructor still
  // unloads libraries through this port.
  FakePort fake;
  std::unique_ptr<CWiFiProvider> provider_;
};

// The five export files in the order the report names them. CLEANUP marks them off from the log
// files, which are named without it.
constexpr char kRegistryElements[] =
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WirelessCommon.txt</RC_FILE_TAG>"
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Wireless.txt</RC_FILE_TAG>"
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WindowsUninstall.txt</RC_FILE_TAG>"
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WiMax.txt</RC_FILE_TAG>"
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Drivers.xml</RC_FILE_TAG>";

// With no folder known, the message stands where the folder would and no separator is added, so
// the text runs straight into "UnifiedLogging".
constexpr const char* kNoInstallDir =
    "<RC_FILE_TAG>Tavik Installation Path NOT foundUnifiedLogging\\SolviLog.log</RC_FILE_TAG>"
    "<RC_FILE_TAG>Tavik Installation Path NOT foundUnifiedLogging\\ds-debug.log</RC_FILE_TAG>";

TEST_F(ReportWriterTest, BareFrameWithoutAnything) {
  EXPECT_EQ(Report(), std::string("<WiFiProvider>\n") + kNoInstallDir +
                          "<NoAdapter/>\n<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR></WiFiProvider>\n");
  // A report looks these names up even when nobody configured them, and the lookup leaves an entry
  // behind for each.
  for (const char* name :
       {"XSLTPATH", "CISCO-FAST-LOGGING", "CISCO-PEAP-LOGGING", "CISCO-LEAP-LOGGING", "GENREG", "INSTALINFO"}) {
    EXPECT_EQ(Peer(provider()).capabilityValues.count(testing::Wide(name)), 1u) << name;
  }
}

TEST_F(ReportWriterTest, InstallDirAndInstallerLogNameTheirFiles) {
  fake.registry.SetString(kWirelessKey, u"InstallDir", u"C:\\Program Files\\Zelqo\\");
  fake.environment.variables[u"WINDIR"] = u"C:\\windows";
  // The installer log is named only if it exists. The two logs in the installation folder are
  // named without such a test, as no file is set up for them here.
  fake.environment.existingPaths.insert(u"C:\\windows\\HalvexLog.txt");
  EXPECT_EQ(Report(),
            "<WiFiProvider>\n"
            "<RC_FILE_TAG>C:\\windows\\HalvexLog.txt</RC_FILE_TAG>"
            "<RC_FILE_TAG>C:\\Program Files\\Zelqo\\UnifiedLogging\\SolviLog.log</RC_FILE_TAG>"
            "<RC_FILE_TAG>C:\\Program Files\\Zelqo\\UnifiedLogging\\ds-debug.log</RC_FILE_TAG>"
            "<NoAdapter/>\n<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR></WiFiProvider>\n");
}

TEST_F(ReportWriterTest, MissingInstallerLogOrWindirWritesNoElement) {
  fake.environment.variables[u"WINDIR"] = u"C:\\windows";
  EXPECT_EQ(Report().find("HalvexLog"), std::string::npos);
  fake.environment.variables.clear();
  // The path that an empty WINDIR would give. The file is there, so its absence from the report
  // shows that a missing variable stops the element and is not treated as an empty folder.
  fake.environment.existingPaths.insert(u"\\HalvexLog.txt");
  EXPECT_EQ(Report().find("HalvexLog"), std::string::npos);
}

TEST_F(ReportWriterTest, OverlongValuesLeaveTheirElementsOut) {
  // 250 characters and the 14 of "\HalvexLog.txt" make 264, too long for a path buffer. The file
  // is said to exist, so length is the one reason left for leaving it out. The value is dropped
  // whole, not cut.
  fake.environment.variables[u"WINDIR"] = std::u16string(250, u'w');
  fake.environment.existingPaths.insert(std::u16string(250, u'w') + u"\\HalvexLog.txt");
  Peer(provider()).capabilityValues[u"XSLTPATH"] = std::u16string(260, u'x');
  EXPECT_EQ(Report(), std::string("<WiFiProvider>\n") + kNoInstallDir +
                          "<NoAdapter/>\n<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR></WiFiProvider>\n");
}

TEST_F(ReportWriterTest, InstallDirIsReadWithoutWriteAccess) {
  fake.registry.SetString(kWirelessKey, u"InstallDir", u"C:\\Zelqo\\");
  // Opening this key for writing would be refused, as it is for a user without administrator
  // rights, so the folder has to be read with read access alone.
  fake.registry.readOnly.insert(std::u16string(kWirelessKey));
  EXPECT_NE(Report().find("<RC_FILE_TAG>C:\\Zelqo\\UnifiedLogging\\SolviLog.log</RC_FILE_TAG>"), std::string::npos);
}

// The logs' folder with one separator, however long; a value that is no
// string is no folder.
TEST_F(ReportWriterTest, InstallDirFormsNameTheLogsWhole) {
  const std::string longFolder(300, 'd');
  const struct {
    const char* name;
    // Registry types: 1 is REG_SZ, 2 is REG_EXPAND_SZ and 4 is REG_DWORD. The case with type 4
    // holds bytes that would read as "C:", so ignoring the type would give a folder.
    std::uint32_t type;
    std::u16string value;
    std::string folder;  // what stands before "UnifiedLogging\"
  } cases[] = {
      {"without a separator", 1, u"C:\\Zelqo", "C:\\Zelqo\\"},
      {"expandable", 2, u"%SystemDrive%\\Zelqo\\%Unset%", "C:\\Zelqo\\%Unset%\\"},
      {"a number", 4, u"C:", "Tavik Installation Path NOT found"},
      {"empty", 1, u"", ""},
      {"longer than a path buffer", 1, testing::Wide(longFolder), longFolder + "\\"},
  };
  // Set so that one variable of the expandable case resolves. %Unset% has no value and must stay
  // in the text as written.
  fake.environment.variables[u"SystemDrive"] = u"C:";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> data;
    // The closing zero is stored with the value, as registry strings usually are, and must not
    // appear in the folder's name.
    for (char16_t unit : c.value + u'\0') {
      data.push_back(static_cast<std::uint8_t>(unit));
      data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // The value is replaced while the same provider lives on, so the folder must be read anew for
    // each report and not kept from construction.
    fake.registry.SetValue(kWirelessKey, u"InstallDir", c.type, data);
    EXPECT_NE(Report().find("<RC_FILE_TAG>" + c.folder + "UnifiedLogging\\SolviLog.log</RC_FILE_TAG><RC_FILE_TAG>" +
                            c.folder + "UnifiedLogging\\ds-debug.log</RC_FILE_TAG>"),
              std::string::npos);
  }
}

TEST_F(ReportWriterTest, StyleSheetAndCiscoLogsInOrder) {
  auto p = Peer(provider());
  // The characters & and < are legal here but would break the markup. They are escaped in the
  // report, while xsltPath keeps the plain value.
  p.capabilityValues[u"XSLTPATH"] = u"C:\\a&b<c.xsl";
  p.capabilityValues[u"CISCO-FAST-LOGGING"] = u"1";
  p.capabilityPaths[u"CISCO-FAST-LOGGING"] = u"C:\\logs\\<fast>.log";
  // Being enabled is not enough: with no path stored, the capability adds no element, not even an
  // empty one, and the FAST and LEAP logs stand next to each other.
  p.capabilityValues[u"CISCO-PEAP-LOGGING"] = u"1";  // enabled, but no path
  p.capabilityValues[u"CISCO-LEAP-LOGGING"] = u"2";
  p.capabilityPaths[u"CISCO-LEAP-LOGGING"] = u"C:\\logs\\leap.log";
  const std::string report = Report();
  // Paths are texts like any other: markup characters as entities, the
  // value kept as it was given.
  EXPECT_NE(report.find(std::string(kNoInstallDir) + "<RC_XSLT_TAG>C:\\a&amp;b&lt;c.xsl</RC_XSLT_TAG>"
                                                     "<RC_FILE_TAG>C:\\logs\\&lt;fast&gt;.log</RC_FILE_TAG>"
                                                     "<RC_FILE_TAG>C:\\logs\\leap.log</RC_FILE_TAG><NoAdapter/>\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(FixedText(p.xsltPath), u"C:\\a&b<c.xsl");
  // An empty value writes no element and also leaves the stored path alone, so xsltPath can hold a
  // style sheet that the latest report did not name.
  p.capabilityValues[u"XSLTPATH"] = u"";
  EXPECT_EQ(Report().find("RC_XSLT_TAG"), std::string::npos);
  EXPECT_EQ(FixedText(p.xsltPath), u"C:\\a&b<c.xsl");
}

TEST_F(ReportWriterTest, SlotsInTheirOrderBeforeNoAdapter) {
  Peer(provider()).capabilityValues[u"GENREG"] = u"1";
  Peer(provider()).capabilityValues[u"INSTALINFO"] = u"1";
  Peer(provider()).productCodes.push_back(u"{7B55C986-4629-4D99-A374-DB8E4E0AF4E1}");
  const std::string report = Report();
  const std::size_t registry = report.find("<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WirelessCommon.txt");
  const std::size_t drivers = report.find("<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Drivers.xml</RC_FILE_TAG>");
  const std::size_t installation = report.find("<ProductCode></ProductCode>");
  const std::size_t noAdapter = report.find("<NoAdapter/>\n<UL_ERROR>");
  ASSERT_NE(registry, std::string::npos) << report;
  // Positions are compared for equality and not just for order, so nothing can slip in between two
  // sections unnoticed. The logs must end exactly where the registry part begins.
  EXPECT_EQ(report.find(kNoInstallDir), registry - std::string(kNoInstallDir).size()) << report;
  EXPECT_LT(registry, drivers);
  EXPECT_EQ(drivers + std::string("<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Drivers.xml</RC_FILE_TAG>").size(),
            installation)
      << report;
  EXPECT_EQ(installation + std::string("<ProductCode></ProductCode>").size(), noAdapter) << report;
}

// The registry section's own errors stand after the provider's, in this
// report only.
TEST_F(ReportWriterTest, RegistryErrorsFollowTheProvidersOwn) {
  // With TEMP missing, the exports fail and the registry section has an error of its own to
  // report.
  fake.files.folders[u"TEMP"] = platform::FolderState::kMissing;
  Peer(provider()).capabilityValues[u"GENREG"] = u"1";
  const std::string report = Report();
  // 14 is the length of "</RC_FILE_TAG>", so the comparison starts right after the last file
  // element and runs to the end of the report.
  EXPECT_EQ(report.substr(report.rfind("</RC_FILE_TAG>") + 14),
            "<NoAdapter/>\n<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR>"
            "<UL_ERROR>Registry exports could not be written to TEMP: the folder is missing</UL_ERROR>"
            "</WiFiProvider>\n");
  // The section's error went into the report without being added to the provider's list. Had it
  // been added, it would come back in the next report, though the folder is there again.
  EXPECT_EQ(Peer(provider()).errorList, std::vector<std::u16string>{u"Unable to find SolviApi.dll"});
  fake.files.folders.clear();
  EXPECT_EQ(Report().find("Registry exports could not"), std::string::npos);
}

TEST_F(ReportWriterTest, ReportCarriesTheRegistrySectionOnlyWithGenreg) {
  for (const char16_t* value : {u"0", u"1"}) {
    Peer(provider()).capabilityValues[u"GENREG"] = value;
    const std::string report = Report();
    // The view makes this a comparison of text. Comparing the two pointers would depend on where
    // the literals are stored.
    const bool expected = value == std::u16string_view(u"1");
    EXPECT_EQ(report.find(std::string(kRegistryElements) + "<NoAdapter/>") != std::string::npos, expected) << report;
  }
}

TEST_F(ReportWriterTest, WithoutTheInstallerProductCodesStayAndUpgradeCodesAreLeftOut) {
  Peer(provider()).productCodes = {u"{7B55C986-4629-4D99-A374-DB8E4E0AF4E1}",
                                   u"{2C6D4B1E-0F3A-4E5B-9C8D-7A6B5C4D3E2F}"};
  Peer(provider()).upgradeCodes = {u"{11111111-2222-3333-4444-555555555555}"};
  Peer(provider()).capabilityValues[u"INSTALINFO"] = u"1";
  // The test rests on the installer being absent. Should the fake begin to offer one, this stops
  // the test instead of letting it check something else.
  ASSERT_FALSE(Peer(provider()).installerLibrary);
  const std::string report = Report();
  // Two product codes give two empty elements: the element stays even if nothing can be looked up
  // for the code. An upgrade code gives none.
  EXPECT_NE(report.find("<ProductCode></ProductCode><ProductCode></ProductCode><NoAdapter/>"), std::string::npos)
      << report;
  EXPECT_EQ(report.find("UpgradeCode"), std::string::npos) << report;
}

TEST_F(ReportWriterTest, DisabledCiscoCapabilityNamesNoFile) {
  Peer(provider()).capabilityValues[u"CISCO-FAST-LOGGING"] = u"0";
  // The path is still stored from an earlier setting. The value "0" alone has to keep the file
  // out.
  Peer(provider()).capabilityPaths[u"CISCO-FAST-LOGGING"] = u"C:\\logs\\fast.log";
  EXPECT_EQ(Report().find("fast.log"), std::string::npos);
}

TEST_F(ReportWriterTest, RootNameAndDelimitersComeFromTheStringTable) {
  fake.resources.table[IDS_ROOT_NAME] = u"Renamed";
  const std::string report = Report();
  // Searching backwards from position 0 can match only at the start, so this tests that the report
  // begins with the renamed root. Opening and closing tag must both follow the table, or the
  // document would not be well formed.
  EXPECT_EQ(report.rfind("<Renamed>\n", 0), 0u);
  EXPECT_NE(report.find("</Renamed>\n"), std::string::npos);
}

TEST_F(ReportWriterTest, NotificationsInOrderUnderTheLock) {
  RecordingCallback callback(fake.locks);
  Peer(provider()).callback = &callback;
  Peer(provider()).capabilityValues[u"GENREG"] = u"1";
  Peer(provider()).capabilityValues[u"INSTALINFO"] = u"1";
  Report();
  std::vector<std::u16string> texts;
  for (const auto& n : callback.seen) {
    // Depth 1 means that the lock is held during the callback, and held once.
    EXPECT_EQ(n.lockDepth, 1);
    if (n.kind == kReportStarted) {
      EXPECT_FALSE(n.hasData);
      EXPECT_EQ(n.size, 0u);
      texts.push_back(u"<started>");
    } else {
      EXPECT_EQ(n.kind, static_cast<std::uint32_t>(kProgress));
      // The size is in bytes and includes the closing zero: the registry text has 37 characters,
      // so its size is (37 + 1) * 2 = 76. The start notification has neither text nor size.
      EXPECT_EQ(n.size, (n.text.size() + 1) * 2);
      texts.push_back(n.text);
    }
  }
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"<started>", u"Generating Wifi Unified Logging Files ...",
                                                u"Generating Wifi Registry Keys Info...",
                                                u"Generating Wifi Installation Info..."}));
  EXPECT_EQ(fake.locks.depth, 0);
}

// A callback that throws at one notification stops the report there: the
// host still gets it, closed, with what stopped it, and the notification
// lock is free again.
class ThrowingCallback final : public IProviderCallback {
 public:
  std::uint32_t Notify(ProviderNotification* n) override {
    // The start notification carries no text, so it gets a name that a case can ask for in at.
    const std::u16string seen = n->data != nullptr ? std::u16string(n->data) : u"<started>";
    if (seen == at) throws();
    return 0;
  }
  std::u16string at;
  std::function<void()> throws;
};

TEST_F(ReportWriterTest, ThrowingCallbackStopsTheReportWhereItStood) {
  const struct {
    const char* name;
    std::u16string at;
    std::function<void()> throws;
    std::string expected;
  } cases[] = {
      {"any exception at the start", u"<started>", [] { throw 7; },
       "<WiFiProvider>\n<UL_ERROR>Report incomplete: an exception was thrown</UL_ERROR></WiFiProvider>\n"},
      {"memory running out after the registry section", u"Generating Wifi Installation Info...",
       [] { throw std::bad_alloc(); },
       std::string("<WiFiProvider>\n") + kNoInstallDir + kRegistryElements +
           "<UL_ERROR>Report incomplete: out of memory</UL_ERROR></WiFiProvider>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ThrowingCallback callback;
    callback.at = c.at;
    callback.throws = c.throws;
    Peer(provider()).callback = &callback;
    Peer(provider()).capabilityValues[u"GENREG"] = u"1";
    Peer(provider()).capabilityValues[u"INSTALINFO"] = u"1";
    // Report() also expects the return value 0, so a stopped report counts as delivered. What was
    // finished before the exception stays, while the adapter part and the provider's own errors,
    // which come later, are missing.
    EXPECT_EQ(Report(), c.expected);
    // The exception leaves Notify while the lock is held, so the lock has to be released on that
    // path too, or the next notification would block.
    EXPECT_EQ(fake.locks.depth, 0);
  }
}

TEST_F(ReportWriterTest, LengthRuleCopiesOnlyWhenTheZeroFits) {
  const std::string expected = Report();
  const std::uint64_t n = expected.size();
  std::vector<char16_t> buffer(n + 1, u'#');

  // Room for the n characters but not for the zero: the call returns 1, copies nothing and gives n
  // back. A host that allocates from this answer must add one.
  std::uint64_t length = n;
  EXPECT_EQ(provider().GenerateReport(0, buffer.data(), &length), 1u);
  EXPECT_EQ(length, n);
  EXPECT_EQ(buffer[0], u'#');

  length = n + 1;
  EXPECT_EQ(provider().GenerateReport(0, buffer.data(), &length), 0u);
  EXPECT_EQ(length, n);
  EXPECT_EQ(Narrow(std::u16string(buffer.data(), n)), expected);
  // The zero is written behind the text but is not counted in length.
  EXPECT_EQ(buffer[n], 0);
}

// Each report is written into the storage of the one before: nothing of a
// longer earlier report stays behind, and a report the host asks for from
// its callback, inside another, leaves the outer one whole.
TEST_F(ReportWriterTest, EveryReportStandsAloneThoughTheyShareStorage) {
  const std::string bare = Report();
  std::vector<std::u16string>& errors = Peer(provider()).errorList;
  const std::vector<std::u16string> ownErrors = errors;
  // The text has 23 characters, so 500 of them add at least 11,500, above the 10,000 checked
  // below, and still fit the buffer in Report().
  errors.insert(errors.end(), 500, u"an error of some length");
  EXPECT_GT(Report().size(), bare.size() + 10000);
  errors = ownErrors;
  EXPECT_EQ(Report(), bare);

  // The host asks from its first notification.
  struct NestedReport final : IProviderCallback {
    std::function<std::string()> report;
    std::string nested;
    std::uint32_t Notify(ProviderNotification* /*notification*/) override {
      // Taken out before it is called, since the nested report notifies this same callback and
      // would otherwise start another one.
      if (report) nested = std::exchange(report, nullptr)();
      return 0;
    }
  } callback;
  callback.report = [this] { return Report(); };
  Peer(provider()).callback = &callback;
  EXPECT_EQ(Report(), bare);
  // Both texts must equal the bare report: the inner one must not begin with what the outer had
  // written so far, and the outer must not lose it.
  EXPECT_EQ(callback.nested, bare);
  // The callback is a local of this test and the provider keeps a bare pointer to it, so the
  // pointer is cleared before the callback goes.
  Peer(provider()).callback = nullptr;
  EXPECT_EQ(Report(), bare);
}

TEST_F(ReportWriterTest, NullBufferOrLengthIsHarmless) {
  std::uint64_t length = 500;
  // A null buffer with room claimed for it is treated like one that is too small: it returns 1 and
  // length says how much is needed. With both null there is nowhere to put the answer, and the
  // call returns 1 all the same.
  EXPECT_EQ(provider().GenerateReport(0, nullptr, &length), 1u);
  EXPECT_GT(length, 0u);
  EXPECT_EQ(provider().GenerateReport(0, nullptr, nullptr), 1u);
}

// Only bit zero asks for WIFIPLR: flags 2 report although it is "0", while flags 3 contain the bit
// and are refused. A refusal returns 0 like a success and sends no notification, so the host can
// tell it only by its untouched buffer and length.
TEST_F(ReportWriterTest, FlagBitZeroNeedsWifiplr) {
  RecordingCallback callback(fake.locks);
  Peer(provider()).callback = &callback;
  const struct {
    std::optional<std::u16string> wifiplr;
    std::uint32_t flags;
    bool reported;
  } cases[] = {{std::nullopt, 1, false}, {u"0", 1, false}, {u"1", 1, true},
               {std::nullopt, 0, true},  {u"0", 2, true},  {u"0", 3, false}};
  for (const auto& c : cases) {
    if (c.wifiplr) {
      Peer(provider()).capabilityValues[u"WIFIPLR"] = *c.wifiplr;
    } else {
      // Erased and not set to empty, because an earlier report may have added the name by asking
      // for it, and this case is about a name that is missing.
      Peer(provider()).capabilityValues.erase(u"WIFIPLR");
    }
    callback.seen.clear();
    std::vector<char16_t> buffer(10000, u'#');
    std::uint64_t length = buffer.size();
    EXPECT_EQ(provider().GenerateReport(c.flags, buffer.data(), &length), 0u);
    EXPECT_EQ(!callback.seen.empty(), c.reported) << c.flags;
    EXPECT_EQ(length == buffer.size() && buffer[0] == u'#', !c.reported) << c.flags;
  }
}

// While the registry editor takes its time, the host keeps hearing that
// the registry stage goes on, under the notification lock as ever.
TEST_F(ReportWriterTest, ALongRegistryStageKeepsTellingTheHost) {
  RecordingCallback callback(fake.locks);
  Peer(provider()).callback = &callback;
  Peer(provider()).capabilityValues[u"GENREG"] = u"1";
  // The first editor export takes five seconds, the others none.
  fake.processes.runsFor = [this](const testing::RunCommand&) {
    // The run is already in the list when its duration is asked for, so size 1 means the first
    // export. Five seconds of waiting bring two notices, which with the one at the start of the
    // stage makes three.
    return fake.processes.runs.size() == 1 ? std::uint64_t{5'000} : 0;
  };
  Report();
  std::vector<std::u16string> texts;
  for (const auto& n : callback.seen) {
    EXPECT_EQ(n.lockDepth, 1);
    if (n.kind == kProgress) texts.push_back(n.text);
  }
  EXPECT_EQ(texts, (std::vector<std::u16string>{
                       u"Generating Wifi Unified Logging Files ...", u"Generating Wifi Registry Keys Info...",
                       u"Generating Wifi Registry Keys Info...", u"Generating Wifi Registry Keys Info..."}));
}

// A report the host asks for in the middle of the registry section (from
// the notice that the editor still works, or from a window procedure the
// class walk dispatches) writes no exports of its own: the running report's
// files stay as it named them.
TEST_F(ReportWriterTest, AReportInsideTheRegistrySectionLeavesItsExportsAlone) {
  // In the order the editor runs, so that the index plus one is the number of the run that must
  // have written the file.
  const std::u16string editorFiles[] = {u"TEMP\\RegOutput_WirelessCommon.txt", u"TEMP\\RegOutput_Wireless.txt",
                                        u"TEMP\\RegOutput_WindowsUninstall.txt", u"TEMP\\RegOutput_WiMax.txt"};
  const std::string skipped = "<UL_ERROR>Registry export skipped: another report is exporting</UL_ERROR>";
  struct NestedReport final : IProviderCallback {
    std::function<std::string()> report;
    std::string nested;
    int registryNotices = 0;
    std::uint32_t Notify(ProviderNotification* n) override {
      // The second registry notice is the first "still working".
      if (n->data != nullptr && std::u16string(n->data) == u"Generating Wifi Registry Keys Info..." &&
          ++registryNotices == 2 && report) {
        nested = std::exchange(report, nullptr)();
      }
      return 0;
    }
  };
  for (const bool fromWindow : {false, true}) {
    SCOPED_TRACE(fromWindow ? "from a dispatched window message" : "from the still-working notice");
    // A port and a provider for each way in, so that the run numbers start at 1 and no files are
    // left from the other case.
    FakePort local;
    CWiFiProvider provider(local.port);
    Peer(provider).capabilityValues[u"GENREG"] = u"1";
    const auto report = [&provider] {
      std::vector<char16_t> buffer(100000);
      std::uint64_t length = buffer.size();
      EXPECT_EQ(provider.GenerateReport(0, buffer.data(), &length), 0u);
      return Narrow(std::u16string(buffer.data(), length));
    };
    // The editor writes which run it was; the second export takes five
    // seconds.
    local.processes.onRun = [&](const testing::RunCommand& run) {
      for (const std::u16string& file : editorFiles) {
        if (run.commandLine.find(file) != std::u16string::npos) {
          // The run number is the file's content, so an export made by the nested report would
          // show as a file overwritten by a later run.
          local.files.contents[file] = "run " + std::to_string(local.processes.runs.size());
        }
      }
    };
    NestedReport callback;
    Peer(provider).callback = &callback;
    std::string nested;
    if (fromWindow) {
      // This counter lives outside the port and the provider, so it is set back to give the class
      // walk the same start whatever ran before.
      keysVisited = 0;
      local.registry.AddKey(
          u"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0000");
      // One message waits in the queue. Dispatching it during the walk runs the nested report at a
      // point where the editor's four exports are done and the drivers document is still being
      // made.
      local.messages.pending.push_back({0x0401, 0});
      local.messages.onDispatch = [&](const platform::QueuedMessage&) { nested = report(); };
    } else {
      local.processes.runsFor = [&local](const testing::RunCommand&) {
        // The second run is the slow one, so the nested report comes when one export is finished
        // and another is under way, and both must survive it.
        return local.processes.runs.size() == 2 ? std::uint64_t{5'000} : 0;
      };
      callback.report = report;
    }
    const std::string outer = report();
    if (!fromWindow) nested = callback.nested;

    EXPECT_NE(outer.find(kRegistryElements), std::string::npos) << outer;
    EXPECT_EQ(outer.find("skipped"), std::string::npos) << outer;
    ASSERT_FALSE(nested.empty());
    // Naming a file with CLEANUP would let the host remove an export that the outer report still
    // refers to, so the nested report must name none.
    EXPECT_EQ(nested.find("CLEANUP"), std::string::npos) << nested;
    EXPECT_NE(nested.find("<NoAdapter/>\n<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR>" + skipped +
                          "</WiFiProvider>\n"),
              std::string::npos)
        << nested;
    // Four runs in all, those of the outer report: the nested one must not start the editor even
    // once.
    EXPECT_EQ(local.processes.runs.size(), 4u);
    for (std::size_t run = 0; run < 4; ++run) {
      EXPECT_EQ(local.files.contents[editorFiles[run]], "run " + std::to_string(run + 1)) << Narrow(editorFiles[run]);
    }
    // One document, the running report's.
    const std::string& drivers = local.files.contents[u"TEMP\\RegOutput_Drivers.xml"];
    // The document has to begin with its XML declaration, found by a search that can match at
    // position 0 only.
    EXPECT_EQ(drivers.rfind("<?xml"), 0u) << drivers;
  }
}

}  // namespace
}  // namespace wifi
