// The link facts every judgement of ulhost starts from: which access point
// the adapter is on and what its link states and figures are.
#include "host/facts/link_facts.h"

#include <gtest/gtest.h>

#include <string>

namespace ulhost {
namespace {

// Parses the sections inside an Adapter element and hands back a copy of the root. A text that
// does not parse fails the test here but does not stop it; the caller then goes on with an empty
// element.
XmlElement Adapter(const std::string& sections) {
  ReportDocument document = ReadReportDocument("<Adapter>" + sections + "</Adapter>");
  EXPECT_TRUE(document.root) << document.problem;
  return document.root ? *document.root : XmlElement{};
}

// Only the association varies. The radio is fixed at 1 and 802.1x at 0, and the test of the link
// states relies on both.
std::string Connection(int associated) {
  return "<ConnectionInformation><HWRadioState>1</HWRadioState><State802_1x>0</State802_1x>"
         "<AuthenticationStatus>1</AuthenticationStatus><AssociationStatus>" +
         std::to_string(associated) + "</AssociationStatus></ConnectionInformation>";
}

// The fixed figures 70, 3, 12 and 5 all differ, so a reader that mixes up two of the elements
// gives a wrong number in the test of the signal figures.
std::string Signal(int rssi) {
  return "<SignalParams><Quality>70</Quality><PctMissedBeacons>3</PctMissedBeacons><PctTxRetries>12"
         "</PctTxRetries><CRCUL_ERRORs>5</CRCUL_ERRORs><RSSI>" +
         std::to_string(rssi) + "</RSSI></SignalParams>";
}

// The profile's name and its SSID differ on purpose: the scan entries carry "Corp", so a lookup by
// "Office" would find nothing.
const std::string kProfile =
    "<CurrentProfile><ProfileName>Office</ProfileName><SSID><![CDATA[Corp]]></SSID><OpMode>1</OpMode>"
    "</CurrentProfile>";

// A single entry is itself an element named ScanList, and callers put it inside an outer ScanList,
// so the same name stands at two levels.
std::string Entry(const char* ssid, const char* bssid, int rssi, int channel) {
  return std::string("<ScanList><SSID><![CDATA[") + ssid + "]]></SSID><BSSID>" + bssid + "</BSSID><RSSI>" +
         std::to_string(rssi) + "</RSSI><Channel>" + std::to_string(channel) + "</Channel></ScanList>";
}

// Two access points of the profile's network and a stranger nearer still.
const std::string kScan = "<ScanList>" + Entry("Corp", "00:00:00:00:00:01", -48, 1) +
                          Entry("Corp", "00:00:00:00:00:02", -63, 36) + Entry("Guest", "00:00:00:00:00:03", -60, 6) +
                          "</ScanList>";

// The choice is first by the profile's SSID and then by distance to the adapter's RSSI. At -60 the
// two "Corp" entries are 12 and 3 away, so the one at -63 wins over the stronger one at -48;
// "Guest" matches exactly and still does not count. At -50 the distances are 2 and 13, and the
// other entry wins.
TEST(LinkFacts, ConnectedNetworkIsTheProfilesEntryNearestTheAdaptersRssi) {
  struct Case {
    const char* name;
    std::string sections;
    const char16_t* bssid;  // nullptr: no connected network
    long long channel;
  };
  // The cases without a network each take away one thing the choice needs: the association, the
  // profile, a matching entry or the scan list itself.
  const Case cases[] = {
      {"nearest, not strongest", Connection(1) + Signal(-60) + kProfile + kScan, u"00:00:00:00:00:02", 36},
      {"nearest above", Connection(1) + Signal(-50) + kProfile + kScan, u"00:00:00:00:00:01", 1},
      {"no signal reading: strongest",
       Connection(1) + "<SignalParams><UL_ERROR></UL_ERROR></SignalParams>" + kProfile + kScan, u"00:00:00:00:00:01",
       1},
      {"not associated", Connection(0) + Signal(-60) + kProfile + kScan, nullptr, 0},
      {"no current profile", Connection(1) + Signal(-60) + "<CurrentProfile></CurrentProfile>" + kScan, nullptr, 0},
      {"profile's network not in range",
       Connection(1) + Signal(-60) + kProfile + "<ScanList>" + Entry("Guest", "00:00:00:00:00:03", -60, 6) +
           "</ScanList>",
       nullptr, 0},
      {"no scan list", Connection(1) + Signal(-60) + kProfile, nullptr, 0},
  };
  for (const Case& c : cases) {
    const LinkFacts facts = ReadLinkFacts(Adapter(c.sections));
    // The channel in such a case is a filler and is not compared.
    if (c.bssid == nullptr) {
      EXPECT_FALSE(facts.network) << c.name;
      continue;
    }
    ASSERT_TRUE(facts.network) << c.name;
    EXPECT_EQ(facts.network->bssid, c.bssid) << c.name;
    EXPECT_EQ(facts.network->channel, c.channel) << c.name;
  }
}

TEST(LinkFacts, SignalFiguresAreTheAdaptersOwnNotTheScanEntrys) {
  // The same sections as the first case above, so the connected entry is the one at -63 while the
  // adapter itself reports -60.
  const LinkFacts facts = ReadLinkFacts(Adapter(Connection(1) + Signal(-60) + kProfile + kScan));
  EXPECT_EQ(facts.signal.rssi, -60);
  EXPECT_EQ(facts.signal.quality, 70);
  EXPECT_EQ(facts.signal.missedBeaconsPercent, 3);
  EXPECT_EQ(facts.signal.txRetriesPercent, 12);
  EXPECT_EQ(facts.signal.crcErrors, 5);
  EXPECT_EQ(facts.network->rssi, -63);
}

TEST(LinkFacts, LinkStatesReadAsSwitches) {
  // The values 5, -1 and 2 stand in for 1: whatever is a number other than 0 counts as on,
  // negative ones included.
  const LinkFacts on =
      ReadLinkFacts(Adapter("<ConnectionInformation><HWRadioState>5</HWRadioState><State802_1x>1</State802_1x>"
                            "<AuthenticationStatus>-1</AuthenticationStatus><AssociationStatus>2</AssociationStatus>"
                            "</ConnectionInformation>"));
  EXPECT_EQ(on.radioOn, true);
  EXPECT_EQ(on.dot1xOn, true);
  EXPECT_EQ(on.authenticated, true);
  EXPECT_EQ(on.associated, true);

  const LinkFacts off = ReadLinkFacts(Adapter(Connection(0)));
  // The facts are optionals, and an empty optional is not equal to false, so these checks fail on
  // an unknown state as well as on a wrong one.
  EXPECT_EQ(off.associated, false);
  EXPECT_EQ(off.dot1xOn, false);
  EXPECT_EQ(off.radioOn, true);

  // Without the section, or with a value that is not a number, nothing is
  // known: an unknown state must not read as "off".
  const LinkFacts unknown = ReadLinkFacts(
      Adapter("<ConnectionInformation><AssociationStatus>yes</AssociationStatus></ConnectionInformation>"));
  // Two ways to be unknown in one section: the association has a text that is no number, and the
  // radio's element is absent.
  EXPECT_EQ(unknown.associated, std::nullopt);
  EXPECT_EQ(unknown.radioOn, std::nullopt);
  EXPECT_EQ(ReadLinkFacts(Adapter(Signal(-60))).associated, std::nullopt);
}

TEST(LinkFacts, AssociationCountersComeFromAssocStats) {
  const LinkFacts facts =
      ReadLinkFacts(Adapter("<AssocStats><NumAssocs>4</NumAssocs><ApCnt>3</ApCnt><FullScanCnt>12</FullScanCnt>"
                            "<PartialScanCnt>57</PartialScanCnt><RoamCnt>4294967295</RoamCnt></AssocStats>"));
  // The largest unsigned 32-bit value, which a signed 32-bit field could not hold; the count has
  // to be read into a wider type.
  EXPECT_EQ(facts.roamCount, 4294967295LL);
  EXPECT_EQ(facts.fullScanCount, 12);
  EXPECT_EQ(facts.partialScanCount, 57);
  // A section that holds only an error leaves the counter unknown, not 0.
  EXPECT_EQ(ReadLinkFacts(Adapter("<AssocStats><UL_ERROR></UL_ERROR></AssocStats>")).roamCount, std::nullopt);
}

}  // namespace
}  // namespace ulhost
