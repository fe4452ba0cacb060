// The adapter report of the real DLL over the simulated adapter library.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/e2e_support.h"

namespace wifi::e2e {
namespace {

constexpr const wchar_t* kWirelessKey = L"SOFTWARE\\Zelqo\\Wireless";

const wchar_t* const kEveryCode[] = {L"GAI",        L"GDI",      L"GAC",      L"GVI",       L"GAF",
                                     L"GCI",        L"GPS",      L"GSP",      L"GCCX",      L"TCPIPINFO",
                                     L"TCPIPBOUND", L"IBSSPREF", L"SUPRATES", L"IBSSPOWER", L"TXRXSTAT",
                                     L"ASSOCSTAT",  L"SCANLIST"};

std::wstring EveryCodeOn() {
  std::wstring text = L"<Capabilities>";
  for (const wchar_t* code : kEveryCode) {
    text += std::wstring(L"<Capability><Name>") + code + L"</Name><Value>1</Value></Capability>";
  }
  return text + L"</Capabilities>";
}

class AdapterE2E : public ::testing::Test {
 protected:
  void SetUp() override { installDir_.SetString(L"InstallDir", L"C:\\Zelqo\\"); }

  // The report's frame around the adapter report, for this machine.
  static std::string Framed(const std::string& adapters) {
    return "<WiFiProvider>\n<RC_FILE_TAG>C:\\Zelqo\\UnifiedLogging\\SolviLog.log</RC_FILE_TAG>"
           "<RC_FILE_TAG>C:\\Zelqo\\UnifiedLogging\\ds-debug.log</RC_FILE_TAG>" +
           adapters + "</WiFiProvider>\n";
  }

  ScopedKey installDir_{HKEY_LOCAL_MACHINE, kWirelessKey};
};

TEST_F(AdapterE2E, EveryCodeOnGivesTheExpectedReport) {
  UseSimulator(Simulator::Full);
  UseScenario(SourcePath(L"tests\\e2e\\scenarios\\two_adapters.json"));
  ProviderDll dll;
  ASSERT_EQ(dll.SetCapabilities(EveryCodeOn().c_str(), nullptr), 0u);
  const std::string report = Narrow(dll.Report());
  const std::string expected = ReadFileBytes(SourcePath(L"tests\\e2e\\fixtures\\two_adapters_report.xml"));
  ASSERT_FALSE(expected.empty());
  if (report != expected) {
    // Written out in full, so that a change can be reviewed with a diff.
    std::ofstream(BinaryPath(L"two_adapters_report.actual.xml").c_str(), std::ios::binary) << report;
  }
  EXPECT_EQ(report, expected);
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

}  // namespace
}  // namespace wifi::e2e
