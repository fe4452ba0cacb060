// The findings table: each rule where it fires and where it does not, from a
// healthy adapter that gives no finding at all, changed one fact at a time.
#include "host/findings/findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulhost {
namespace {

// The SSID goes into a CDATA section, so markup characters in a name would not break the report.
std::string Entry(const std::string& ssid, const std::string& bssid, int rssi, int channel) {
  return "<ScanList><SSID><![CDATA[" + ssid + "]]></SSID><BSSID>" + bssid + "</BSSID><RSSI>" + std::to_string(rssi) +
         "</RSSI><Channel>" + std::to_string(channel) + "</Channel></ScanList>";
}

// A healthy adapter on "Corp" at 00:00:00:00:00:01, channel 6.
struct Adapter {
  // The facts are kept as text and not as numbers, so that a case can also make one empty or put
  // other XML in its place.
  std::string radio = "1";
  std::string associated = "1";
  std::string rssi = "-50";
  std::string retries = "5";
  std::string missed = "2";
  // The three strangers are on channels 1, 11 and 36, none of them within four channels of the
  // link's channel 6, so the crowded-channel rule starts from a count of zero. Cases that add
  // networks count on this.
  std::string scan = Entry("Corp", "00:00:00:00:00:01", -50, 6) + Entry("Guest", "00:00:00:00:00:02", -70, 1) +
                     Entry("Cafe", "00:00:00:00:00:03", -72, 11) + Entry("Far", "00:00:00:00:00:04", -80, 36);
  std::string ip = "10.0.0.5";
  std::string gateway = "10.0.0.1";
  std::string dns1 = "10.0.0.53";
  // Empty even in the healthy adapter: a primary DNS server alone is enough.
  std::string dns2 = "";
  // Whole sections to add at the adapter's end, after the scan list.
  std::string extra;

  // The scan text goes inside the outer ScanList as it is, so replacing it with a RadioIsOff or
  // UL_ERROR element gives a list that holds this element and no entries.
  std::string Xml() const {
    return "<Adapter><ConnectionInformation><HWRadioState>" + radio +
           "</HWRadioState><State802_1x>0</State802_1x><AuthenticationStatus>1</AuthenticationStatus>"
           "<AssociationStatus>" +
           associated +
           "</AssociationStatus></ConnectionInformation>"
           "<SignalParams><Quality>80</Quality><PctMissedBeacons>" +
           missed + "</PctMissedBeacons><PctTxRetries>" + retries +
           "</PctTxRetries><CRCUL_ERRORs>0</CRCUL_ERRORs><RSSI>" + rssi +
           "</RSSI></SignalParams>"
           "<TCPIPInfo><IPAddress>" +
           ip + "</IPAddress><DefaultGateway>" + gateway + "</DefaultGateway><PrimaryDNS>" + dns1 +
           "</PrimaryDNS><SecondaryDNS>" + dns2 +
           "</SecondaryDNS></TCPIPInfo><CurrentProfile><ProfileName>Office</ProfileName><SSID><![CDATA[Corp]]>"
           "</SSID></CurrentProfile><ScanList>" +
           scan + "</ScanList>" + extra + "</Adapter>";
  }
};

// Builds the finder's input from one text, both parsed and as the raw report. The raw report is
// widened byte by byte, which is right for ASCII only, so bodies should keep to ASCII. Whether the
// parse worked is not checked here, which lets a test pass an ill-formed body on to the rules.
std::vector<Finding> Findings(const std::string& body, const std::vector<BundleFile>& files = {}) {
  const std::string text = "<WiFiProvider>" + body + "</WiFiProvider>";
  const ReportDocument document = ReadReportDocument(text);
  const std::u16string report(text.begin(), text.end());
  return FindFindings({document, report, files});
}

// Returns the first finding of the rule, or null when there is none. The pointer looks into the
// caller's vector, so the vector must be kept in a variable for as long as the finding is read; a
// temporary will do only where the result is just tested for null.
const Finding* Named(const std::vector<Finding>& findings, std::string_view rule) {
  for (const Finding& finding : findings) {
    if (finding.rule == rule) return &finding;
  }
  return nullptr;
}

TEST(Findings, AHealthyAdapterGivesNone) {
  const std::vector<Finding> findings = Findings(Adapter().Xml());
  // Reports each unexpected finding by name, which says more than a failed check for an empty
  // list.
  for (const Finding& finding : findings) ADD_FAILURE() << finding.rule << ": " << finding.evidence;
}

TEST(Findings, EachAdapterRuleFiresOnlyOnItsFact) {
  struct Case {
    const char* rule;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*change)(Adapter&);
    bool fires;
    const char* evidence;  // part of the evidence when it fires
  };
  // Limits are tested from both sides, with the last value that is still fine next to the first
  // that fires. For the signal, -75 gives nothing, -76 to -85 is weak and -86 is very weak; 20 %
  // retries and 10 % missed beacons are still fine, 21 % and 11 % are not. Moving a limit in the
  // rules means changing both cases of its pair.
  const Case cases[] = {
      {"very-weak-signal", [](Adapter& a) { a.rssi = "-86"; }, true, "SignalParams RSSI -86 dBm"},
      {"very-weak-signal", [](Adapter& a) { a.rssi = "-85"; }, false, ""},
      {"weak-signal", [](Adapter& a) { a.rssi = "-85"; }, true, "RSSI -85 dBm"},
      {"weak-signal", [](Adapter& a) { a.rssi = "-76"; }, true, "RSSI -76 dBm"},
      {"weak-signal", [](Adapter& a) { a.rssi = "-75"; }, false, ""},
      // Only the more severe of the two.
      {"weak-signal", [](Adapter& a) { a.rssi = "-90"; }, false, ""},
      {"radio-off", [](Adapter& a) { a.scan = "<RadioIsOff></RadioIsOff>"; }, true, "RadioIsOff"},
      {"radio-off", [](Adapter& a) { a.radio = "0"; }, true, "HWRadioState 0"},
      // A link state is a switch: any value but 0 is on.
      {"radio-off", [](Adapter& a) { a.radio = "2"; }, false, ""},
      {"not-associated", [](Adapter& a) { a.associated = "0"; }, true, "AssociationStatus 0; 4 networks"},
      {"not-associated",
       [](Adapter& a) {
         // With an empty scan list, an adapter that is not associated gives no finding: the rule
         // needs networks in range, as the four in the case above.
         a.associated = "0";
         a.scan = "";
       },
       false, ""},
      {"not-associated", [](Adapter& a) { a.associated = "5"; }, false, ""},
      {"crowded-channel",
       [](Adapter& a) {
         // Channels 2, 6 and 10 are at most four away from the link's 6, so three networks
         // overlap, just enough to fire. The four entries already there add nothing: one is the
         // link itself and the others are too far off in channel.
         a.scan += Entry("Near", "00:00:00:00:00:05", -75, 2) + Entry("Same", "00:00:00:00:00:06", -75, 6) +
                   Entry("Up", "00:00:00:00:00:07", -75, 10);
       },
       true, "3 other networks on channels 2 to 10"},
      // Two overlap; channels 1 and 11 are five away from 6 and do not.
      {"crowded-channel",
       [](Adapter& a) {
         a.scan += Entry("Near", "00:00:00:00:00:05", -75, 2) + Entry("Same", "00:00:00:00:00:06", -75, 6);
       },
       false, ""},
      // The count is of other networks: on a 5 GHz link, none of 2.4 GHz counts.
      {"crowded-channel",
       [](Adapter& a) {
         // Replaces the list instead of adding to it, because the link itself has to move to
         // channel 36. Three others are near it, two on the very same channel, and still nothing
         // fires.
         a.scan = Entry("Corp", "00:00:00:00:00:01", -50, 36) + Entry("A", "00:00:00:00:00:05", -75, 36) +
                  Entry("B", "00:00:00:00:00:06", -75, 40) + Entry("C", "00:00:00:00:00:07", -75, 36);
       },
       false, ""},
      {"many-tx-retries", [](Adapter& a) { a.retries = "21"; }, true, "PctTxRetries 21 %"},
      {"many-tx-retries", [](Adapter& a) { a.retries = "20"; }, false, ""},
      {"many-missed-beacons", [](Adapter& a) { a.missed = "11"; }, true, "PctMissedBeacons 11 %"},
      {"many-missed-beacons", [](Adapter& a) { a.missed = "10"; }, false, ""},
      {"section-call-failed", [](Adapter& a) { a.extra = "<AssocStats><UL_ERROR></UL_ERROR></AssocStats>"; }, true,
       "UL_ERROR in AssocStats"},
      {"section-call-failed", [](Adapter& a) { a.scan = "<UL_ERROR>Getting Scan List</UL_ERROR>"; }, true,
       "ScanList (Getting Scan List)"},
      {"no-ip-address", [](Adapter& a) { a.ip = ""; }, true, "IPAddress \"\""},
      {"no-ip-address", [](Adapter& a) { a.ip = "0.0.0.0"; }, true, "IPAddress \"0.0.0.0\""},
      {"no-gateway", [](Adapter& a) { a.gateway = ""; }, true, "DefaultGateway"},
      {"no-gateway", [](Adapter& a) { a.ip = ""; }, false, ""},
      {"no-dns-server", [](Adapter& a) { a.dns1 = ""; }, true, "PrimaryDNS \"\", SecondaryDNS \"\""},
      {"no-dns-server",
       [](Adapter& a) {
         // The secondary server alone is enough too, so the rule needs both to be empty.
         a.dns1 = "";
         a.dns2 = "10.0.0.54";
       },
       false, ""},
  };
  for (const Case& c : cases) {
    // A fresh healthy adapter for each case, so that changes do not add up from one row to the
    // next.
    Adapter adapter;
    c.change(adapter);
    SCOPED_TRACE(adapter.Xml());
    const std::vector<Finding> findings = Findings(adapter.Xml());
    const Finding* finding = Named(findings, c.rule);
    // Looks only at the case's own rule; a change may set off other rules as well without failing
    // here. It stops on a mismatch, since an evidence check would then make no sense.
    ASSERT_EQ(finding != nullptr, c.fires) << c.rule;
    if (finding != nullptr) {
      EXPECT_NE(finding->evidence.find(c.evidence), std::string::npos) << c.rule << ": " << finding->evidence;
      // Adapters are numbered from 0 in their order in the report.
      EXPECT_EQ(finding->adapter, std::optional<std::size_t>(0));
    }
  }
}

TEST(Findings, WithoutTcpipSettingsNoAddressRuleFires) {
  Adapter adapter;
  // Each of these values, when empty, makes its own rule fire in the table above, so silence here
  // must come from the section being replaced or gone.
  adapter.ip = adapter.gateway = adapter.dns1 = "";
  std::string xml = adapter.Xml();
  // 12 is the length of the closing tag, so end lies just behind the section and the two cuts
  // below leave well-formed XML.
  const std::size_t start = xml.find("<TCPIPInfo>"), end = xml.find("</TCPIPInfo>") + 12;
  const std::string failed = xml.substr(0, start) + "<TCPIPInfo><UL_ERROR></UL_ERROR></TCPIPInfo>" + xml.substr(end);
  const std::string absent = xml.substr(0, start) + xml.substr(end);
  // A section whose call failed and a section that is absent must be treated alike: the settings
  // are unknown, which is not the same as empty.
  for (const std::string& body : {failed, absent}) {
    const std::vector<Finding> findings = Findings(body);
    for (const char* rule : {"no-ip-address", "no-gateway", "no-dns-server"})
      EXPECT_FALSE(Named(findings, rule)) << rule;
  }
}

TEST(Findings, BundleRulesFireOnTheReportAndItsFiles) {
  // A file counts as collected when it has a name in the bundle and no problem set; the missing
  // one below is the reverse.
  BundleFile collected;
  collected.original = u"C:\\logs\\a.log";
  collected.bundleName = u"01-a.log";
  BundleFile missing;
  missing.original = u"C:\\logs\\b.log";
  missing.problem = "missing";

  EXPECT_FALSE(Named(Findings(Adapter().Xml(), {collected}), "files-missing"));
  const std::vector<Finding> withMissing = Findings(Adapter().Xml(), {collected, missing});
  const Finding* files = Named(withMissing, "files-missing");
  ASSERT_TRUE(files);
  // The exact text shows that the collected file is not listed beside the missing one.
  EXPECT_EQ(files->evidence, "C:\\logs\\b.log (missing)");
  // A finding about the bundle's files belongs to no adapter, so its index stays empty.
  EXPECT_FALSE(files->adapter);

  // Without the installation folder the logs have no path at all: one
  // finding names the cause, and the missing files do not list them.
  BundleFile unplaced[2];
  // The path begins with a message in the folder's place, and the file's relative part follows it
  // directly, without a separator.
  unplaced[0].original = u"Tavik Installation Path NOT foundUnifiedLogging\\SolviLog.log";
  unplaced[1].original = u"Tavik Installation Path NOT foundUnifiedLogging\\ds-debug.log";
  for (BundleFile& file : unplaced) file.problem = "InstallDir missing";
  const std::vector<Finding> unset = Findings(Adapter().Xml(), {unplaced[0], unplaced[1], collected});
  const Finding* installDir = Named(unset, "install-dir-missing");
  ASSERT_TRUE(installDir);
  EXPECT_EQ(installDir->message, "the wireless software's installation folder is not set: InstallDir missing");
  // The second name follows the comma directly, so the message in front of the relative path must
  // have been cut off before the names were joined.
  EXPECT_NE(installDir->evidence.find("UnifiedLogging\\SolviLog.log, UnifiedLogging\\ds-debug.log"), std::string::npos)
      << installDir->evidence;
  EXPECT_FALSE(Named(unset, "files-missing"));
  // One file of each kind: the unplaced one goes to install-dir-missing alone, and files-missing
  // still fires for the other.
  const std::vector<Finding> alsoMissing = Findings(Adapter().Xml(), {unplaced[0], missing});
  const Finding* others = Named(alsoMissing, "files-missing");
  ASSERT_TRUE(others);
  EXPECT_EQ(others->evidence, "C:\\logs\\b.log (missing)");
  EXPECT_FALSE(Named(withMissing, "install-dir-missing"));

  // An error directly under the root, with no adapter in the report at all.
  const std::vector<Finding> withError = Findings("<UL_ERROR>SolviApi.dll not loaded</UL_ERROR>");
  const Finding* setup = Named(withError, "provider-error");
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->evidence, "UL_ERROR \"SolviApi.dll not loaded\"");

  // The bare ampersand makes the XML ill-formed, and the error element stands after it, so it can
  // be found only by a search that does not depend on the parse.
  const std::vector<Finding> broken =
      Findings("<Adapter><AdapterName>Lab & Test</AdapterName></Adapter><UL_ERROR>x</UL_ERROR>");
  ASSERT_TRUE(Named(broken, "report-ill-formed"));
  EXPECT_NE(Named(broken, "report-ill-formed")->evidence.find("of report.xml"), std::string::npos);
  ASSERT_TRUE(Named(broken, "provider-error")) << "an ill-formed report is searched as text";
  EXPECT_FALSE(Named(Findings(Adapter().Xml()), "report-ill-formed"));
}

// One cause with its consequences: a radio that is off explains the missing
// address, gateway and DNS server and the failed calls of its own adapter,
// not another adapter's.
TEST(Findings, ARadioThatIsOffExplainsWhatFollowsFromIt) {
  // Both adapters lack an address, but only the first has its radio off. The second keeps its own
  // finding, which shows that the explanation is applied adapter by adapter.
  Adapter off, other;
  off.radio = "0";
  off.ip = off.gateway = off.dns1 = "";
  off.extra = "<AssocStats><UL_ERROR></UL_ERROR></AssocStats>";
  other.ip = "";
  const std::vector<Finding> findings = Findings(off.Xml() + other.Xml());
  std::vector<std::string> rules;
  // Reads the adapter's index without a check, which holds because the findings expected here all
  // belong to an adapter.
  for (const Finding& finding : findings)
    rules.push_back(std::string(finding.rule) + "@" + std::to_string(*finding.adapter));
  // The full list, in order: the four consequences must not appear as findings of their own beside
  // the radio's.
  EXPECT_EQ(rules, (std::vector<std::string>{"radio-off@0", "no-ip-address@1"}));
  std::vector<std::string_view> explained;
  for (const Consequence& consequence : findings[0].consequences) explained.push_back(consequence.rule);
  EXPECT_EQ(explained,
            (std::vector<std::string_view>{"section-call-failed", "no-ip-address", "no-gateway", "no-dns-server"}));
  // Index 1 is no-ip-address in the list just checked; a consequence keeps the evidence that its
  // own finding would have shown.
  EXPECT_NE(findings[0].consequences[1].evidence.find("IPAddress"), std::string::npos);
  for (const Finding& finding : findings) EXPECT_FALSE(finding.next.empty()) << finding.rule << " says what to check";
}

TEST(Findings, SeriousComeFirstThenByRuleAndAdapter) {
  // The weak adapter comes first in the report, so the expected order can come only from sorting
  // by severity and not from the order of reading.
  Adapter weak, off;
  weak.rssi = "-80";
  off.radio = "0";
  const std::vector<Finding> findings = Findings(weak.Xml() + off.Xml());
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].rule, "radio-off");
  EXPECT_EQ(findings[0].adapter, std::optional<std::size_t>(1));
  // The title counts from 1 while the index counts from 0. Xml() writes no AdapterName, so the
  // title is made from the position.
  EXPECT_EQ(findings[0].adapterTitle, u"Adapter 2");
  EXPECT_EQ(findings[1].rule, "weak-signal");
}

}  // namespace
}  // namespace ulhost
