// TCP/IP, ad hoc settings, rates and statistics.
#include <gtest/gtest.h>

#include "adapter/adapter_sections.h"
#include "tests/adapter/adapter_fixture.h"

namespace wifi::testing {
namespace {

using NetworkSectionsTest = AdapterTest;

// The three numbers at the start are signed, so -1 stays -1. Texts left unset become empty
// elements instead of being left out. Domain fills its 50 bytes from 462 up to 512 and ScopeID its
// 60 bytes from 512 up to 572, the end of the record; neither has a closing zero, so both must be
// bounded by their field.
TEST_F(NetworkSectionsTest, TcpipTexts) {
  Answer("WifiGetTcpipConfigInfo").record = RecordBuilder(572)
                                                .U32(0, 1)
                                                .U32(4, static_cast<std::uint32_t>(-1))
                                                .U32(8, 0)
                                                .Utf16(12, u"192.168.1.5")
                                                // Filling its 25 units: ends before "ScopeID".
                                                .Utf16(462, std::u16string(25, u'd'))
                                                .Utf16(512, std::u16string(30, u's'))
                                                .bytes();
  EXPECT_EQ(Write(WriteTcpipInfo),
            "<DHCPEnabled>1</DHCPEnabled><AutoDnsEnabled>-1</AutoDnsEnabled><DHCPforWINS>0</DHCPforWINS>"
            "<IPAddress>192.168.1.5</IPAddress><SubnetMask></SubnetMask><DefaultGateway></DefaultGateway>"
            "<DHCPServer></DHCPServer><DHCPSubnetMask></DHCPSubnetMask><PrimaryDNS></PrimaryDNS>"
            "<SecondaryDNS></SecondaryDNS><PrimaryWINS></PrimaryWINS><SecondaryWINS></SecondaryWINS>"
            "<Domain>" +
                std::string(25, 'd') + "</Domain><ScopeID>" + std::string(30, 's') + "</ScopeID>");

  // Only the result changes. The record from above is still there and must not be written.
  Answer("WifiGetTcpipConfigInfo").result = 1;
  EXPECT_EQ(Write(WriteTcpipInfo), "<UL_ERROR></UL_ERROR>");
}

// The same -1 is written signed for the binding state but as 4294967295 for the rates, which are a
// mask. Each section makes one call, with 0 as the value passed in.
TEST_F(NetworkSectionsTest, SingleValues) {
  const struct {
    SectionWriter section;
    const char* function;
    std::int32_t value;
    std::string expected;
  } cases[] = {
      {WriteTcpipBound, "IsTcpIpInstalledAndBound", -1, "<IsTcpIpInstalledAndBound>-1</IsTcpIpInstalledAndBound>"},
      {WriteSupportedRates, "GetSupportedRates", -1, "<ZelqoSupportedRatesMask>4294967295</ZelqoSupportedRatesMask>"},
      {WriteIbssTxPower, "GetIbssTxPower", -3, "<IbssTxPower>-3</IbssTxPower>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    Answer(c.function) = {0, c.value};
    library().calls.clear();
    EXPECT_EQ(Write(c.section), c.expected);
    ASSERT_EQ(library().calls.size(), 1u);
    EXPECT_EQ(library().calls[0].adapterId, kAdapterId);
    EXPECT_EQ(library().calls[0].valueIn, 0);
    // The value of the case stays in place, so the result alone has to turn the output into the
    // error element.
    Answer(c.function).result = 3;
    EXPECT_EQ(Write(c.section), "<UL_ERROR></UL_ERROR>");
  }
  Reload();
  // A function that is not there gives an empty section, whereas one that fails gives an empty
  // UL_ERROR; the report tells the two apart.
  Context({"WifiGetAdapterList"});
  for (const auto& c : cases) EXPECT_EQ(Write(c.section), "") << c.function;
}

// An error inside a section does not remove its wrapper or stop the sections after it. The power
// wrapper and its value share one name, so that element appears nested in itself.
TEST_F(NetworkSectionsTest, WrappersOfTheSingleValues) {
  Answer("IsTcpIpInstalledAndBound").result = 1;
  Answer("GetIbssTxPower") = {0, 15};
  capabilities[u"TCPIPBOUND"] = u"1";
  capabilities[u"IBSSPOWER"] = u"1";
  const std::string report = AdapterElement();
  EXPECT_NE(report.find("<TCPIPBound><UL_ERROR></UL_ERROR></TCPIPBound>\n"
                        "<IbssTxPower><IbssTxPower>15</IbssTxPower></IbssTxPower>\n"),
            std::string::npos)
      << report;
}

TEST_F(NetworkSectionsTest, IbssPreferencesAndAssociationCounters) {
  RecordBuilder preferences(36);
  // Each field holds 100 plus its index, so a swapped pair would show in the report. The last one
  // is then overwritten with all ones to prove that it is written unsigned.
  for (std::uint32_t i = 0; i < 9; ++i) preferences.U32(i * 4, 100 + i);
  preferences.U32(32, 0xFFFFFFFF);
  Answer("WifiGetIbssPreferences").record = preferences.bytes();
  RecordBuilder statistics(76);
  // Each counter holds its own offset, so the expected numbers say where each element is read. The
  // report does not follow the record's order: NumAssocs comes from 16 before ApCnt from 12, and
  // PctMissedBeacons from 72 before 64. The words at 0, 4, 8, 60 and 68 do not appear.
  for (std::uint32_t offset = 0; offset < 76; offset += 4) statistics.U32(offset, offset);
  Answer("WifiGetAssocStatistics").record = statistics.bytes();

  EXPECT_EQ(Write(WriteIbssPreferences),
            "<Band>100</Band><ChannelA>101</ChannelA><ChannelADefault>102</ChannelADefault>"
            "<ChannelAMask>103</ChannelAMask><ChannelB>104</ChannelB><ChannelBDefault>105</ChannelBDefault>"
            "<ChannelBMask>106</ChannelBMask><ChannelGMask>107</ChannelGMask>"
            "<ChannelJMask>4294967295</ChannelJMask>");
  EXPECT_EQ(Write(WriteAssocStats),
            "<NumAssocs>16</NumAssocs><ApCnt>12</ApCnt><FullScanCnt>20</FullScanCnt>"
            "<PartialScanCnt>24</PartialScanCnt><RoamCnt>28</RoamCnt><APDidNotTx>32</APDidNotTx>"
            "<PoorBeaconQuality>36</PoorBeaconQuality><LoadBalancing>40</LoadBalancing><LowRSSI>44</LowRSSI>"
            "<PoorChannelQuality>48</PoorChannelQuality><DroppedByAP>52</DroppedByAP><RxBeacons>56</RxBeacons>"
            "<PctMissedBeacons>72</PctMissedBeacons><PctTxUL_ERRORs>64</PctTxUL_ERRORs>");

  Answer("WifiGetIbssPreferences").result = 1;
  Answer("WifiGetAssocStatistics").result = 1;
  EXPECT_EQ(Write(WriteIbssPreferences), "<UL_ERROR></UL_ERROR>");
  EXPECT_EQ(Write(WriteAssocStats), "<UL_ERROR></UL_ERROR>");
}

// A transfer record whose every counter tells where it was read from.
RecordBuilder Transfer(std::initializer_list<std::uint32_t> rates) {
  // The first 64 bytes are room for sixteen rates, and the counters start right after them. A
  // seventeenth rate passed in would overwrite the total at 64.
  RecordBuilder data(352);
  for (std::uint32_t offset = 64; offset < 352; offset += 4) data.U32(offset, offset);
  std::size_t at = 0;
  for (std::uint32_t rate : rates) {
    data.U32(at, rate);
    at += 4;
  }
  return data;
}

// Formats one transmit and receive pair as the section does. The tests pass offsets as values; in
// this record a receive counter lies 144 bytes after its transmit counter.
std::string Pair(const std::string& element, std::uint32_t transmit, std::uint32_t receive) {
  return "<" + element + "><Transmit>" + std::to_string(transmit) + "</Transmit><Receive>" + std::to_string(receive) +
         "</Receive></" + element + ">";
}

// Holds the offsets of the totals: 64 and 208 for all packets, 140 and 284 for non-directed, 72
// and 216 for directed ones. They are written ahead of the rate groups.
constexpr const char* kTotals =
    "<TotalPackets><Transmit>64</Transmit><Receive>208</Receive></TotalPackets>"
    "<Non-Directed><Transmit>140</Transmit><Receive>284</Receive></Non-Directed>"
    "<Directed><Transmit>72</Transmit><Receive>216</Receive></Directed>";

TEST_F(NetworkSectionsTest, TxRxGroupsEndAtTheFirstZeroRate) {
  // The zero in third place ends the groups, so the 36 behind it is not written. Group i takes its
  // directed counters from 76 + 4 * i and its non-directed ones from 144 + 4 * i, so the rate of
  // 48 at index 1 gets 80 and 148.
  Answer("WifiGetTxRxData").record = Transfer({54, 48, 0, 36}).bytes();
  EXPECT_EQ(Write(WriteTxRxStats),
            std::string(kTotals) +
                "<Rate><Rate>54</Rate><Non-Directed><Transmit>144</Transmit><Receive>288</Receive></Non-Directed>"
                "<Directed><Transmit>76</Transmit><Receive>220</Receive></Directed></Rate>"
                "<Rate><Rate>48</Rate><Non-Directed><Transmit>148</Transmit><Receive>292</Receive></Non-Directed>"
                "<Directed><Transmit>80</Transmit><Receive>224</Receive></Directed></Rate>");

  // A zero in first place leaves no groups at all, but the totals are still written.
  Answer("WifiGetTxRxData").record = Transfer({0, 54}).bytes();
  EXPECT_EQ(Write(WriteTxRxStats), kTotals);

  Answer("WifiGetTxRxData").result = 1;
  EXPECT_EQ(Write(WriteTxRxStats), "<UL_ERROR></UL_ERROR>");
}

TEST_F(NetworkSectionsTest, TxRxWritesAtMostSixteenGroups) {
  RecordBuilder data = Transfer({});
  // With sixteen rates there is no zero to end on. Going by the zero alone, the section would take
  // the total at 64 for a seventeenth rate.
  for (std::uint32_t i = 0; i < 16; ++i) data.U32(i * 4, 1000 + i);  // the totals follow at 64, nonzero
  Answer("WifiGetTxRxData").record = data.bytes();
  std::string groups;
  for (std::uint32_t i = 0; i < 16; ++i) {
    // The last group, with i at 15, reads its non-directed receive counter at 348, the final word
    // of the 352-byte record.
    groups += "<Rate><Rate>" + std::to_string(1000 + i) + "</Rate>" + Pair("Non-Directed", 144 + i * 4, 288 + i * 4) +
              Pair("Directed", 76 + i * 4, 220 + i * 4) + "</Rate>";
  }
  EXPECT_EQ(Write(WriteTxRxStats), kTotals + groups);
}

}  // namespace
}  // namespace wifi::testing
