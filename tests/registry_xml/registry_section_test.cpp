// The report's registry section: the editor exports, the class key export
// and the five removable file elements.
#include <gtest/gtest.h>

#include "registry_xml/registry_section.h"

#include "provider/wifi_provider.h"
#include "registry_xml/registry_xml_exporter.h"
#include "report/report_stream.h"
#include "tests/doubles/fake_port.h"
#include "tests/doubles/provider_peer.h"

namespace wifi {
namespace {

using testing::Narrow;
using testing::Peer;

constexpr std::u16string_view kClassKey =
    u"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
constexpr std::u16string_view kDrivers = u"TEMP\\RegOutput_Drivers.xml";

constexpr char kElements[] =
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WirelessCommon.txt</RC_FILE_TAG>"
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Wireless.txt</RC_FILE_TAG>"
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WindowsUninstall.txt</RC_FILE_TAG>"
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WiMax.txt</RC_FILE_TAG>"
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Drivers.xml</RC_FILE_TAG>";

class RegistrySectionTest : public ::testing::Test {
 protected:
  std::string Section() {
    ReportStream report;
    WriteRegistrySection(fake.port, report);
    return Narrow(report.text());
  }

  testing::FakePort fake;
  CWiFiProvider provider{fake.port};
};

TEST_F(RegistrySectionTest, EditorExportsInTableOrderThenTheClassKey) {
  fake.registry.SetString(std::u16string(kClassKey) + u"\\0000", u"DriverDesc", u"Adapter");
  // Each export runs to its end before the next starts, and the class key is
  // written after all of them.
  std::vector<bool> driversExisted;
  fake.processes.onRun = [&](const testing::RunCommand&) {
    driversExisted.push_back(fake.files.contents.count(std::u16string(kDrivers)) != 0);
  };
  EXPECT_EQ(Section(), kElements);

  std::vector<std::u16string> lines;
  for (const auto& run : fake.processes.runs) {
    EXPECT_EQ(run.application, u"C:\\windows\\regedit.exe");
    lines.push_back(run.commandLine);
  }
  // The editor may start elsewhere: it gets the absolute path, quoted.
  EXPECT_EQ(lines,
            (std::vector<std::u16string>{
                u"regedit /e \"C:\\host\\TEMP\\RegOutput_WirelessCommon.txt\" "
                u"HKEY_LOCAL_MACHINE\\Software\\Zelqo\\WirelessCommon",
                u"regedit /e \"C:\\host\\TEMP\\RegOutput_Wireless.txt\" HKEY_LOCAL_MACHINE\\Software\\Zelqo\\Wireless",
                u"regedit /e \"C:\\host\\TEMP\\RegOutput_WindowsUninstall.txt\" "
                u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                u"regedit /e \"C:\\host\\TEMP\\RegOutput_WiMax.txt\" HKEY_LOCAL_MACHINE\\Software\\Zelqo\\WiMax"}));
  EXPECT_EQ(driversExisted, std::vector<bool>(4, false));

  const std::string& xml = fake.files.contents[std::u16string(kDrivers)];
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n <Windows_Registry>\r\n"
                      "  <Registry_Key name=\"HKEY_LOCAL_MACHINE\">\r\n",
                      0),
            0u);
  EXPECT_NE(xml.find("       <Registry_Key name=\"{4D36E972-E325-11CE-BFC1-08002BE10318}\">\r\n"
                     "        <Registry_Key name=\"0000\">\r\n"
                     "         <Registry_Value name=\"DriverDesc\" value=\"Adapter\" Datatype=\"REG_SZ\"/>\r\n"),
            std::string::npos);
  constexpr std::string_view kEnd = "   </Registry_Key>\r\n  </Registry_Key>\r\n </Windows_Registry>\r\n";
  EXPECT_EQ(xml.substr(xml.size() - kEnd.size()), kEnd);
  EXPECT_EQ(fake.files.openFiles(), 0u);
  EXPECT_EQ(fake.registry.openHandles(), 0u);
}

TEST_F(RegistrySectionTest, CurrentDirectoryAtTheRootGetsNoSecondBackslash) {
  fake.environment.currentDirectory = u"D:\\";
  Section();
  ASSERT_EQ(fake.processes.runs.size(), 4u);
  EXPECT_EQ(fake.processes.runs[3].commandLine,
            u"regedit /e \"D:\\TEMP\\RegOutput_WiMax.txt\" HKEY_LOCAL_MACHINE\\Software\\Zelqo\\WiMax");
}

TEST_F(RegistrySectionTest, MissingFilesAndKeysChangeNothingInTheReport) {
  fake.files.failCreate.insert(std::u16string(kDrivers));
  EXPECT_EQ(Section(), kElements);
  EXPECT_EQ(fake.files.contents.count(std::u16string(kDrivers)), 0u);
  EXPECT_EQ(fake.processes.runs.size(), 4u);
}

TEST_F(RegistrySectionTest, WithoutTheWindowsDirectoryNoEditorRuns) {
  fake.environment.windowsDirectory.clear();
  EXPECT_EQ(Section(), kElements);
  EXPECT_TRUE(fake.processes.runs.empty());
  EXPECT_EQ(fake.files.contents.count(std::u16string(kDrivers)), 1u);
}

TEST_F(RegistrySectionTest, SecondReportRunsEverythingAgainWithTheSameExporter) {
  RegistryXmlExporter* const first = &SharedRegistryXmlExporter();
  EXPECT_EQ(Section(), kElements);
  fake.files.contents.clear();
  EXPECT_EQ(Section(), kElements);
  EXPECT_EQ(fake.processes.runs.size(), 8u);
  EXPECT_EQ(fake.files.contents[std::u16string(kDrivers)],
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n <Windows_Registry>\r\n </Windows_Registry>\r\n");
  EXPECT_EQ(&SharedRegistryXmlExporter(), first);
}

// The report as the host gets it, from the last file element on.
std::string Tail(CWiFiProvider& provider) {
  Peer(provider).capabilityValues[u"GENREG"] = u"1";
  std::vector<char16_t> buffer(100000);
  std::uint64_t length = buffer.size();
  EXPECT_EQ(provider.GenerateReport(0, buffer.data(), &length), 0u);
  const std::string report = Narrow(std::u16string(buffer.data(), length));
  return report.substr(report.rfind("</RC_FILE_TAG>") + 14);
}

TEST_F(RegistrySectionTest, TempThatCannotTakeTheExportsGetsNoElementsButAnError) {
  const struct {
    platform::FolderState state;
    const char* reason;
  } cases[] = {
      {platform::FolderState::kMissing, "the folder is missing"},
      {platform::FolderState::kNotAFolder, "it is not a folder"},
      {platform::FolderState::kNotWritable, "the folder cannot be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    fake.files.folders[u"TEMP"] = c.state;
    CWiFiProvider fresh{fake.port};
    fake.processes.runs.clear();
    // The provider's own errors first, then this report's; the element is
    // in this report only.
    EXPECT_EQ(Tail(fresh), std::string("<NoAdapter/>\n<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR>"
                                       "<UL_ERROR>Registry exports could not be written to TEMP: ") +
                               c.reason + "</UL_ERROR></WiFiProvider>\n");
    EXPECT_EQ(Peer(fresh).errorList, std::vector<std::u16string>{u"Unable to find SolviApi.dll"});
    EXPECT_TRUE(fake.processes.runs.empty());
    EXPECT_EQ(fake.files.contents.count(std::u16string(kDrivers)), 0u);
  }
}

TEST_F(RegistrySectionTest, WithoutTheCurrentDirectoryOnlyTheClassExportIsWritten) {
  fake.environment.currentDirectory.clear();
  EXPECT_EQ(Section(), "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Drivers.xml</RC_FILE_TAG>");
  EXPECT_TRUE(fake.processes.runs.empty());
  EXPECT_EQ(Tail(provider),
            "<NoAdapter/>\n<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR>"
            "<UL_ERROR>Registry exports could not be written to TEMP: the folder cannot be written"
            "</UL_ERROR></WiFiProvider>\n");
}

TEST_F(RegistrySectionTest, AbandonedClassExportIsAnError) {
  keysVisited = 0;
  fake.registry.AddKey(std::u16string(kClassKey) + u"\\0000");
  fake.messages.pending.push_back({0x0100, 0x1B});  // Escape key-down
  EXPECT_EQ(Tail(provider),
            "<NoAdapter/>\n<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR>"
            "<UL_ERROR>Registry export abandoned</UL_ERROR></WiFiProvider>\n");
  // Without an Escape the same export is no error, nor is a missing key.
  for (bool classKey : {true, false}) {
    if (!classKey) fake.registry = {};
    keysVisited = 0;
    EXPECT_EQ(Tail(provider), "<NoAdapter/>\n<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR></WiFiProvider>\n");
  }
}

TEST_F(RegistrySectionTest, ReportCarriesTheSectionOnlyWithGenreg) {
  for (const char16_t* value : {u"0", u"1"}) {
    Peer(provider).capabilityValues[u"GENREG"] = value;
    std::vector<char16_t> buffer(100000);
    std::uint64_t length = buffer.size();
    ASSERT_EQ(provider.GenerateReport(0, buffer.data(), &length), 0u);
    const std::string report = Narrow(std::u16string(buffer.data(), length));
    const bool expected = value == std::u16string_view(u"1");
    EXPECT_EQ(report.find(std::string(kElements) + "<NoAdapter/>") != std::string::npos, expected) << report;
  }
}

}  // namespace
}  // namespace wifi
