// The adapter report of the real DLL over the simulated adapter library.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/e2e_support.h"

namespace wifi::e2e {
namespace {

constexpr const wchar_t* kWirelessKey = L"SOFTWARE\\Zelqo\\Wireless";

class AdapterE2E : public ::testing::Test {
 protected:
  void SetUp() override { installDir_.SetString(L"InstallDir", L"C:\\Zelqo\\"); }

  // The report's frame around the adapter report, for this machine.
  static std::string Framed(const std::string& adapters) {
    return "<WiFiProvider>\n<RC_FILE_TAG>C:\\Zelqo\\UnifiedLogging\\SolviLog.log</RC_FILE_TAG>"
           "<RC_FILE_TAG>C:\\Zelqo\\UnifiedLogging\\ds-debug.log</RC_FILE_TAG>" +
           adapters + "</WiFiProvider>\n";
  }

  // With every code on, the report is the fixture's bytes.
  static void ExpectEveryCodeReport(ProviderDll& dll, const std::wstring& fixture) {
    ASSERT_EQ(dll.SetCapabilities(EveryCodeOn().c_str(), nullptr), 0u);
    const std::string report = Narrow(dll.Report());
    const std::string expected = ReadFileBytes(SourcePath((L"tests\\e2e\\fixtures\\" + fixture + L".xml").c_str()));
    ASSERT_FALSE(expected.empty());
    if (report != expected) {
      // Written out in full, so that a change can be reviewed with a diff.
      std::ofstream(BinaryPath((fixture + L".actual.xml").c_str()).c_str(), std::ios::binary) << report;
    }
    EXPECT_EQ(report, expected);
  }

  ScopedKey installDir_{HKEY_LOCAL_MACHINE, kWirelessKey};
};

TEST_F(AdapterE2E, EveryCodeOnGivesTheExpectedReport) {
  UseSimulator(Simulator::Full);
  UseScenario(SourcePath(L"tests\\e2e\\scenarios\\two_adapters.json"));
  ProviderDll dll;
  ExpectEveryCodeReport(dll, L"two_adapters_report");
  // The profile name holds markup: read back, it is the name again.
  const ulhost::XmlElement root = ParseXml(ReportDocument(dll.Report()));
  const ulhost::XmlElement* adapter = root.Child(u"Adapter");
  ASSERT_NE(adapter, nullptr);
  const ulhost::XmlElement* profile = adapter->Child(u"CurrentProfile");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->ChildText(u"ProfileName"), u"Caf\u00e9 <Office>");
}

// Every field of every record holds a value of its own wherever its range
// leaves room (a mode, a level of 1 to 5 or a version number may repeat a
// small value), and every text fills its field to the last unit: a field
// read at another offset, width, sign or length than the library writes it
// changes the report, where a zero or a repeated value would hide it.
TEST_F(AdapterE2E, EveryFieldIsReadWhereTheLibraryWritesIt) {
  UseSimulator(Simulator::Full);
  UseScenario(SourcePath(L"tests\\e2e\\scenarios\\distinct_fields.json"));
  ProviderDll dll;
  ExpectEveryCodeReport(dll, L"distinct_fields_report");
}

TEST_F(AdapterE2E, LibraryWithTheListAloneLeavesTheAlwaysWrappersEmpty) {
  UseSimulator(Simulator::Sparse);
  UseScenario(L"");
  const std::string adapter =
      "<Adapter><IsAdapterSupported></IsAdapterSupported>\n<PowerSaveInfo></PowerSaveInfo>\n"
      "<CurrentProfile></CurrentProfile>\n</Adapter>\n";
  ProviderDll dll;
  EXPECT_EQ(Narrow(dll.Report()), Framed(adapter + adapter));
}

// A library whose scan lists claim more networks than they hold: the first
// ends where its memory ends, the second lies in the library's heap, where
// only the maximum of 256 networks bounds the read.
TEST_F(AdapterE2E, ScanListCountsBeyondTheRecordsAreCut) {
  UseSimulator(Simulator::Full);
  UseScenario(SourcePath(L"tests\\e2e\\scenarios\\lying_scan_list.json"));
  ProviderDll dll;
  ASSERT_EQ(dll.SetCapabilities(L"<Capabilities><Capability><Name>SCANLIST</Name><Value>1</Value></Capability>"
                                L"</Capabilities>",
                                nullptr),
            0u);
  const std::string report = Narrow(dll.Report());
  std::string honest;
  for (int i = 0; i < 6; ++i) {
    honest += "<ScanList><SSID><![CDATA[Net" + std::to_string(i) + "]]></SSID><BSSID>00:1B:21:A0:05:0" +
              std::to_string(i) +
              "</BSSID><Band>0</Band><OperatingMode>0</OperatingMode><RSSI>0</RSSI>"
              "<Encrypted>0</Encrypted><Authentication>0</Authentication><Encryption>0</Encryption>"
              "<Channel>" +
              std::to_string(i + 1) + "</Channel><CCX>0x00000000</CCX></ScanList>\n";
  }
  const std::string wrapperStart = "<CurrentProfile></CurrentProfile>\n<ScanList>";
  const auto first = report.find(wrapperStart);
  ASSERT_NE(first, std::string::npos) << report;
  const std::string cut =
      honest + "<UL_ERROR>Scan list truncated: 6 of 2147483647 networks</UL_ERROR></ScanList>\n</Adapter>\n";
  EXPECT_EQ(report.substr(first + wrapperStart.size(), cut.size()), cut);

  const auto second = report.find(wrapperStart, first + 1);
  ASSERT_NE(second, std::string::npos) << report;
  const std::string list = report.substr(second + wrapperStart.size());
  EXPECT_EQ(list.rfind(honest, 0), 0u) << list;
  std::size_t networks = 0;
  for (auto at = list.find("<ScanList>"); at != std::string::npos; at = list.find("<ScanList>", at + 1)) ++networks;
  EXPECT_GE(networks, 6u);
  EXPECT_LE(networks, 256u);
  const std::string error =
      "<UL_ERROR>Scan list truncated: " + std::to_string(networks) + " of 1000 networks</UL_ERROR></ScanList>\n";
  EXPECT_NE(list.find(error), std::string::npos) << list;
}

}  // namespace
}  // namespace wifi::e2e
