// The adapter element: its rows in order, the capability switches and the
// "AdapterInfo" pair.
#include <gtest/gtest.h>

#include <string_view>

#include "adapter/adapter_sections.h"
#include "tests/adapter/adapter_fixture.h"

namespace wifi::testing {
namespace {

// The instance id joins three decimal numbers and eight hex bytes, each part followed by a hyphen:
// in SampleAdapter(), 0x7A3F1C2B gives 2050956331, 0x4D5E gives 19806 and 0x4F60 gives 20320. The
// PnP id stands in CDATA, so its ampersand is not escaped.
constexpr const char* kIdentity =
    "<AdapterInstanceId>2050956331-19806-20320-8A9B0C1D2E3F4A5B-</AdapterInstanceId>"
    "<TavikEnabled>1</TavikEnabled><MACAddress>00:A0:C9:01:02:03</MACAddress>"
    "<AdapterProtocol>-3</AdapterProtocol><AdapterType>2</AdapterType>"
    "<AdapterClsGUID>{4D36E972-E325-11CE-BFC1-08002BE10318}</AdapterClsGUID>"
    "<AdapterDescription>AirLink 5120</AdapterDescription>"
    "<AdapterName>Wireless Network Connection</AdapterName>"
    "<PnPId><![CDATA[PCI\\VEN_1A2B&DEV_4229]]></PnPId><RegistryPath>SYSTEM\\Class\\0011</RegistryPath>";

constexpr const char* kEveryCode[] = {"GAI",      "GDI",       "GAC",      "GVI",       "GAF",        "GCI",
                                      "GPS",      "GSP",       "GCCX",     "TCPIPINFO", "TCPIPBOUND", "IBSSPREF",
                                      "SUPRATES", "IBSSPOWER", "TXRXSTAT", "ASSOCSTAT", "SCANLIST"};

class AdapterReportTest : public AdapterTest {
 protected:
  // Writes into the map that isEnabled reads, so it can turn a code off as well as on. A second
  // call for the same code replaces the first value.
  void Enable(const char* code, const char16_t* value = u"1") { capabilities[Wide(code)] = value; }
  std::string Report() { return AdapterElement(); }
};

// The context must be made with the short function list before Report(), because Context() builds
// it once and ignores its argument afterwards. Otherwise Report() would build it with all
// functions.
TEST_F(AdapterReportTest, WithNoCodesAndOnlyTheListFunctionWritesTheAlwaysWrappers) {
  Context({"WifiGetAdapterList"});
  EXPECT_EQ(Report(),
            "<Adapter><IsAdapterSupported></IsAdapterSupported>\n<PowerSaveInfo></PowerSaveInfo>\n"
            "<CurrentProfile></CurrentProfile>\n</Adapter>\n");
  // Every code was looked up, and so added empty.
  for (const char* code : kEveryCode) {
    // isEnabled reads the map with operator[], which leaves an entry behind. The test enables
    // nothing, so an entry can only come from the report asking for that code.
    EXPECT_EQ(capabilities.count(Wide(code)), 1u) << code;
  }
}

// With only the list function available, AdapterInfo is filled from the adapter record and
// ConnectionInformation falls back to zeros, while the other wrappers stay empty. GDI is on too,
// but its rows have no wrapper of their own, so without WifiGetDeviceInfo it leaves no trace.
TEST_F(AdapterReportTest, EveryCodeOnWritesTheRowsInTableOrder) {
  Context({"WifiGetAdapterList"});
  for (const char* code : kEveryCode) Enable(code);
  EXPECT_EQ(Report(), std::string("<Adapter><IsAdapterSupported></IsAdapterSupported>\n<AdapterInfo>") + kIdentity +
                          "</AdapterInfo>\n<AdapterFeatures></AdapterFeatures>\n<ConnectionInformation>"
                          "<HWRadioState>0</HWRadioState><State802_1x>0</State802_1x>"
                          "<AuthenticationStatus>0</AuthenticationStatus><AssociationStatus>0</AssociationStatus>"
                          "</ConnectionInformation>\n<Policies></Policies>\n<SignalParams></SignalParams>\n"
                          "<PowerSaveInfo></PowerSaveInfo>\n<CCXv2></CCXv2>\n<TCPIPInfo></TCPIPInfo>\n"
                          "<TCPIPBound></TCPIPBound>\n<IBSSPreferences></IBSSPreferences>\n"
                          "<SupportedRates></SupportedRates>\n<IbssTxPower></IbssTxPower>\n"
                          "<TxRxStats></TxRxStats>\n<AssocStats></AssocStats>\n"
                          "<CurrentProfile></CurrentProfile>\n<ScanList></ScanList>\n</Adapter>\n");
}

// GAI decides on the identity rows and the AdapterInfo wrapper, not on the device rows: these
// follow GDI and stand directly in Adapter when GAI is off. A value counts as on when it reads as
// a nonzero number, so "-1" is on, while "", "0" and "x1" are off.
TEST_F(AdapterReportTest, HardwareRowsStandInsideAdapterInfoOnlyWhenItIsOn) {
  Answer("WifiGetDeviceInfo").record = RecordBuilder(24).Bytes(0, {0, 160, 201, 1, 2, 3}).U32(20, 7).bytes();
  const std::string device = "<CardType>7</CardType><MACAddress>00:A0:C9:01:02:03</MACAddress>";
  const struct {
    const char16_t* gai;
    std::string middle;
  } cases[] = {
      {u"1", std::string("<AdapterInfo>") + kIdentity + device + "</AdapterInfo>\n"},
      {u"-1", std::string("<AdapterInfo>") + kIdentity + device + "</AdapterInfo>\n"},
      {u"", device},
      {u"0", device},
      {u"x1", device},
  };
  Context({"WifiGetAdapterList", "WifiGetDeviceInfo"});
  Enable("GDI");
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.gai));
    Enable("GAI", c.gai);
    EXPECT_EQ(Report(), "<Adapter><IsAdapterSupported></IsAdapterSupported>\n" + c.middle +
                            "<PowerSaveInfo></PowerSaveInfo>\n<CurrentProfile></CurrentProfile>\n</Adapter>\n");
  }
}

TEST_F(AdapterReportTest, SectionsStaySilentWithoutLibraryOrRecords) {
  const SectionWriter sections[] = {
      WriteConnectionState,      WriteCurrentProfile, WriteScanList,        WriteAdapterIdentity, WriteDeviceInfo,
      WriteAdapterConfiguration, WriteVersionInfo,    WriteAdapterFeatures, WriteAdapterSupport,  WritePreferences,
      WriteSignalParameters,     WritePowerSaveInfo,  WriteCcxInfo,         WriteTcpipInfo,       WriteTcpipBound,
      WriteIbssPreferences,      WriteSupportedRates, WriteIbssTxPower,     WriteTxRxStats,       WriteAssocStats};
  // The library is loaded, but the list holds no record.
  library().adapterList = AdapterListOf(0, {SampleAdapter()});
  Answer("WifiGetScanList").result = 0x80045206;  // the scan list would write even without a list
  // The record's bytes are in the list all the same and only the count says 0, so it is the count
  // that silences the sections.
  for (SectionWriter section : sections) EXPECT_EQ(Write(section), "");

  // A list with a record, but no library.
  library().adapterList = AdapterListOf(1, {SampleAdapter()});
  const platform::LoadedLibrary none;
  // Built by hand, since Context() would return the one already made from the empty list. It
  // points straight into the fake's vector, which must not be reassigned while bare is in use.
  const AdapterContext bare{none,
                            fake.memory,
                            {library().adapterList.data(), library().adapterList.size()},
                            library().adapterList.data() + 4};
  for (SectionWriter section : sections) {
    ReportStream report;
    section(bare, report);
    EXPECT_EQ(report.text(), u"");
  }
}

// No answers are set, so the calls return 0 and copy nothing. WriteCcxInfo makes three calls, of
// which the second (index 1) and the third (index 2) are checked in rows of their own; the other
// sections here make one.
TEST_F(AdapterReportTest, EveryRecordCallCarriesItsSizeAndAZeroFilledRecord) {
  const struct {
    SectionWriter section;
    const char* function;
    std::uint32_t size;
    std::size_t calls = 1;  // the section's calls, and which one is checked
    std::size_t at = 0;
  } cases[] = {
      {WriteCurrentProfile, "WifiGetCurrentProfile", 4736},
      {WriteScanList, "WifiGetScanList", 4},
      {WriteAdapterFeatures, "WifiGetAdapterFeatures", 180},
      {WriteDeviceInfo, "WifiGetDeviceInfo", 24},
      {WriteAdapterConfiguration, "WifiGetAdapterConfiguration", 44},
      {WriteVersionInfo, "WifiGetVersionInfo", 516},
      {WriteSignalParameters, "WifiGetSignalParameters", 28},
      {WritePowerSaveInfo, "WifiGetPSPInfo", 8},
      {WriteTcpipInfo, "WifiGetTcpipConfigInfo", 572},
      {WriteIbssPreferences, "WifiGetIbssPreferences", 36},
      {WriteTxRxStats, "WifiGetTxRxData", 352},
      {WriteAssocStats, "WifiGetAssocStatistics", 76},
      {WriteCcxInfo, "WifiGetCcxPowerLevels", 24, 3, 1},
      {WriteCcxInfo, "WifiGetCcxVersion", 3, 3, 2},
  };
  Context();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    // Emptied for each row, so that the count covers one section's calls and c.at is an index
    // among them.
    library().calls.clear();
    Write(c.section);
    ASSERT_EQ(library().calls.size(), c.calls);
    const FakeCall& call = library().calls[c.at];
    EXPECT_EQ(call.function, c.function);
    EXPECT_EQ(call.adapterId, kAdapterId);
    EXPECT_EQ(call.request.interfaceCode, 135u);
    EXPECT_EQ(call.request.recordSize, c.size);
    // The scan list hands back a pointer, not a record.
    if (std::string_view(c.function) != "WifiGetScanList") EXPECT_TRUE(call.recordWasZero);
  }
}

}  // namespace
}  // namespace wifi::testing
