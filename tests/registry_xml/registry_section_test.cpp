// The report's registry section: the editor exports, the class key export
// and the five removable file elements.
#include <gtest/gtest.h>

#include "provider/report_sections.h"
#include "provider/report_stream.h"
#include "provider/wifi_provider.h"
#include "registry_xml/registry_xml_exporter.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

using testing::Narrow;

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
    WriteRegistrySection(provider, report);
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
  EXPECT_EQ(lines, (std::vector<std::u16string>{
                       u"regedit /e TEMP\\RegOutput_WirelessCommon.txt HKEY_LOCAL_MACHINE\\Software\\Zelqo\\WirelessCommon",
                       u"regedit /e TEMP\\RegOutput_Wireless.txt HKEY_LOCAL_MACHINE\\Software\\Zelqo\\Wireless",
                       u"regedit /e TEMP\\RegOutput_WindowsUninstall.txt "
                       u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                       u"regedit /e TEMP\\RegOutput_WiMax.txt HKEY_LOCAL_MACHINE\\Software\\Zelqo\\WiMax"}));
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

TEST_F(RegistrySectionTest, ReportCarriesTheSectionOnlyWithGenreg) {
  for (const char16_t* value : {u"0", u"1"}) {
    provider.capabilityValues[u"GENREG"] = value;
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
