// Which library call an error element of a section stands for, told from
// where it stands among the elements the section's calls write.
#include "host/reading/section_calls.h"

#include <gtest/gtest.h>

#include "host/reading/report_facts.h"

namespace ulhost {
namespace {

XmlElement Parsed(const std::string& xml) {
  ReportDocument document = ReadReportDocument(xml);
  EXPECT_TRUE(document.root) << xml;
  return document.root ? *document.root : XmlElement{};
}

TEST(SectionCalls, EachErrorNamesTheCallItStandsFor) {
  struct Case {
    const char* section;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"<Policies><UL_ERROR/><UL_ERROR/></Policies>", {"GetProtocolPreference", "GetConnectionPreference"}},
      {"<Policies><ProtocolPreference>1</ProtocolPreference><UL_ERROR/></Policies>", {"GetConnectionPreference"}},
      {"<Policies><UL_ERROR/><ConnectionPreference>2</ConnectionPreference></Policies>", {"GetProtocolPreference"}},
      // One function missing, the other failed: either may be the one.
      {"<Policies><UL_ERROR/></Policies>", {"GetProtocolPreference or GetConnectionPreference"}},
      {"<CCXv2><UL_ERROR/><AvailPower><Level>1 mW</Level></AvailPower><UL_ERROR/></CCXv2>",
       {"GetCcxTpcPower", "WifiGetCcxVersion"}},
      {"<AdapterInfo><AdapterInstanceId>x</AdapterInstanceId><UL_ERROR/><Interrupt>5</Interrupt><UL_ERROR/>"
       "</AdapterInfo>",
       {"WifiGetDeviceInfo", "WifiGetVersionInfo"}},
      // Without the identity's wrapper the same calls write into the adapter.
      {"<Adapter><IsAdapterSupported><Supported>1</Supported></IsAdapterSupported><CardType>1</CardType>"
       "<UL_ERROR/><UL_ERROR/><ConnectionInformation/></Adapter>",
       {"WifiGetAdapterConfiguration", "WifiGetVersionInfo"}},
      {"<ScanList><UL_ERROR>Getting Scan List</UL_ERROR></ScanList>", {"WifiGetScanList"}},
      {"<TCPIPBound><UL_ERROR/></TCPIPBound>", {"IsTcpIpInstalledAndBound"}},
      // More errors than calls, or a section ulhost does not know: unnamed.
      {"<SignalParams><UL_ERROR/><UL_ERROR/></SignalParams>", {"", ""}},
      {"<Novel><UL_ERROR/></Novel>", {""}},
      {"<SignalParams><Quality>80</Quality></SignalParams>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    EXPECT_EQ(FailedCalls(Parsed(c.section)), c.calls);
  }
}

TEST(SectionCalls, AReportsErrorsCarryTheirAdapterSectionAndCall) {
  const XmlElement root = Parsed(
      "<WiFiProvider><UL_ERROR>SolviApi.dll not loaded</UL_ERROR><Adapter><AdapterName>Lab</AdapterName></Adapter>"
      "<Adapter><AdapterName>Office</AdapterName><Policies><ProtocolPreference>1</ProtocolPreference><UL_ERROR/>"
      "</Policies></Adapter></WiFiProvider>");
  const ReportFacts facts = ReadFacts(root);
  ASSERT_EQ(facts.errors.size(), 2u);
  EXPECT_FALSE(facts.errors[0].adapter);
  EXPECT_EQ(facts.errors[0].section, u"");
  EXPECT_EQ(ErrorMessage(facts.errors[0]), "SolviApi.dll not loaded");
  EXPECT_EQ(facts.errors[1].adapter, std::optional<std::size_t>(1));
  EXPECT_EQ(facts.errors[1].section, u"Policies");
  EXPECT_EQ(facts.errors[1].where, u"Office / Policies");
  EXPECT_EQ(ErrorMessage(facts.errors[1]), "GetConnectionPreference failed");
}

}  // namespace
}  // namespace ulhost
