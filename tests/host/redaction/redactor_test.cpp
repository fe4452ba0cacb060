// The redaction rules, each kind where it must fire and where it must not,
// and the promises that keep a redacted bundle analysable: one pseudonym per
// value, subnets kept, and a second pass that changes nothing.
#include "host/redaction/redactor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "base/utf8_text.h"

namespace ulhost {
namespace {

// A stand-in for the keyed hash: the message's bytes folded, so that
// different addresses get different pseudonyms and equal ones equal.
std::array<std::uint8_t, 32> FoldedHash(std::string_view message) {
  std::array<std::uint8_t, 32> digest{};
  std::uint32_t state = 2166136261u;
  for (const char c : message) state = (state ^ static_cast<std::uint8_t>(c)) * 16777619u;
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(state >> (8 * (i % 4)) ^ i);
  return digest;
}

std::array<std::uint8_t, 32> ConstantHash(std::string_view) {
  std::array<std::uint8_t, 32> digest{};
  digest[0] = 0xAB;
  digest[1] = 0xCD;
  digest[2] = 0xEF;
  return digest;
}

const char kReport[] =
    "<WiFiProvider><Adapter><AdapterInfo><MACAddress>00:1B:21:A0:05:3C</MACAddress><Driver>12.4.0.21</Driver>"
    "</AdapterInfo><TCPIPInfo><IPAddress>10.20.31.147</IPAddress><SubnetMask>255.255.252.0</SubnetMask>"
    "<DefaultGateway>10.20.28.1</DefaultGateway><PrimaryDNS>10.20.0.53</PrimaryDNS><Domain>corp.zelqo.example"
    "</Domain></TCPIPInfo><CurrentProfile><ProfileName>Office</ProfileName><SSID><![CDATA[ZelqoCorp]]></SSID>"
    "</CurrentProfile><ScanList><ScanList><SSID><![CDATA[Lab & Test]]></SSID><BSSID>00:11:22:33:44:55</BSSID></ScanList>"
    "<ScanList><SSID><![CDATA[Joe's & \"Bar\" <5G>]]></SSID></ScanList></ScanList></Adapter>"
    "</WiFiProvider>";

Redactor Learned(KeyedHash hash) {
  Redactor redactor(std::move(hash), {u"alice", u"WKS-0042", u"ad.zelqo.example", u"C:\\Users\\alice"});
  const ReportDocument document = ReadReportDocument(kReport);
  EXPECT_TRUE(document.root);
  if (document.root) redactor.Learn(*document.root);
  return redactor;
}

std::string Redacted(Redactor& redactor, const std::string& text) {
  return wifi::Utf16ToUtf8(redactor.Redact(std::u16string(text.begin(), text.end())));
}

TEST(Redactor, EachKindFiresOnItsFormsAndNothingElse) {
  const struct {
    const char* text;
    const char* redacted;  // nullptr: left as it is
  } cases[] = {
      // MAC addresses and BSSIDs, every spelling, the maker's prefix kept.
      {"ap 00:1B:21:A0:05:3C up", "ap 00:1B:21:AB:CD:EF up"},
      {"ap 00-1b-21-a0-05-3c up", "ap 00-1b-21-ab-cd-ef up"},
      {"mac=001B21A0053C;", "mac=001B21ABCDEF;"},
      {"mac 001b.21a0.053c.", "mac 001b.21ab.cdef."},
      {"{6B1E3A52-0C7D-4E8F-9A1B-2D3C4E5F6A70}", nullptr},  // a GUID is no MAC address
      {"serial 123456789012", nullptr},
      {"bssid 001122334455", "bssid 001122ABCDEF"},  // digits alone, but the report's BSSID
      {"id 8A9B0C1D2E3F4A5B", nullptr},
      {"FF:FF:FF:FF:FF:FF", nullptr},
      {"00:1B:21:A0:05:3C:77", nullptr},
      // IPv4: benchmarking pseudonyms; versions, masks, loopback, longer
      // dotted sequences and numbers past 255 stay.
      {"from 10.20.31.147.", "from 198.18.3.147."},
      {"\"DriverVersion\"=\"12.4.0.21\"", nullptr},
      {"\"Version\"=\"13.5.0.112\" <Version>1.2.3.4</Version>", nullptr},
      {"mask 255.255.252.0", nullptr},
      {"lo 127.0.0.1 any 0.0.0.0", nullptr},
      {"oid 1.3.6.1.4.1", nullptr},
      {"10.20.31.147.53 > 10.20.0.53.53", "198.18.3.147.53 > 198.18.4.53.53"},  // the report's, before a port
      {"v 300.1.1.1", nullptr},
      // A dotted number outside the report's version elements is an address.
      {"fw 9.2.1.7", "fw 198.18.0.7"},
      // IPv6: documentation pseudonyms; loopback, unspecified, clock times
      // and scoped names stay.
      {"gw fe80::1c2b:3aff:fe4d:5e6f%12", "gw 2001:db8:0:1:0:0:0:1%12"},
      {"lo ::1 any ::", nullptr},
      {"09:14:02.118 std::string", nullptr},
      // Network and profile names, in any case, in CDATA and escaped.
      {"<![CDATA[ZelqoCorp]]>", "<![CDATA[network-1]]>"},
      {"joined zelqocorp", "joined network-1"},
      {"Lab &amp; Test", "network-1"},
      // As the documents spell a name with every markup character: as it is,
      // in element content, in an attribute value.
      {"ssid Joe's & \"Bar\" <5G>.", "ssid network-1."},
      {"<SSID>Joe's &amp; \"Bar\" &lt;5G&gt;</SSID>", "<SSID>network-1</SSID>"},
      {"name=\"Joe's &amp; &quot;Bar&quot; &lt;5G>\"", "name=\"network-1\""},
      {"ZelqoCorpX", nullptr},
      {"profile 'Office' selected", "profile 'network-1' selected"},
      // User, computer and domain names.
      {"C:\\Users\\alice\\AppData", "C:\\Users\\user-1\\AppData"},
      {"C:\\Users\\bob\\x and c:/users/Public/y", "C:\\Users\\user-1\\x and c:/users/Public/y"},
      {"\"Folder\"=\"C:\\\\Users\\\\carol\\\\Documents\"", "\"Folder\"=\"C:\\\\Users\\\\user-1\\\\Documents\""},
      {"host WKS-0042.", "host computer-1."},
      {"host.ad.zelqo.example corp.zelqo.example", "host.domain-1 domain-2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Redactor redactor = Learned(ConstantHash);
    EXPECT_EQ(Redacted(redactor, c.text), c.redacted ? c.redacted : c.text);
  }
}

TEST(Redactor, OneValueOnePseudonymAndSubnetsStayTogether) {
  Redactor redactor = Learned(FoldedHash);
  const std::string out = Redacted(redactor,
                                   "a 00:1B:21:A0:05:3C b 001b21a0053c c 00:1B:21:A0:05:3D "
                                   "ip 10.20.31.147 gw 10.20.28.1 dns 10.20.0.53 again 10.20.31.147");
  std::string first = out.substr(2, 17), second = out.substr(22, 12), other = out.substr(37, 17);
  for (char& c : second) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(first.substr(0, 9), "00:1B:21:");
  EXPECT_EQ(first, "00:1B:21:" + second.substr(6, 2) + ":" + second.substr(8, 2) + ":" + second.substr(10, 2))
      << "the same address in two spellings: " << out;
  EXPECT_NE(first, "00:1B:21:A0:05:3C") << "the address itself must not come through";
  EXPECT_NE(other, "00:1B:21:A0:05:3D") << "the address itself must not come through";
  EXPECT_NE(first, other);
  EXPECT_EQ(out.substr(54), " ip 198.18.3.147 gw 198.18.0.1 dns 198.18.4.53 again 198.18.3.147")
      << "the /22 of the report's mask is one pseudonym subnet; the DNS server outside it another";
  EXPECT_EQ(redactor.counts()[static_cast<std::size_t>(RedactedKind::Mac)].values, 2u);
  EXPECT_EQ(redactor.counts()[static_cast<std::size_t>(RedactedKind::Mac)].places, 3u);
  EXPECT_EQ(redactor.counts()[static_cast<std::size_t>(RedactedKind::Ipv4)].values, 3u);
}

TEST(Redactor, NamesAreNumberedInOrderOfFirstAppearance) {
  Redactor redactor = Learned(ConstantHash);
  EXPECT_EQ(Redacted(redactor, "Office then ZelqoCorp then Lab & Test then office"),
            "network-1 then network-2 then network-3 then network-1");
}

TEST(Redactor, ASecondPassChangesNothing) {
  Redactor redactor = Learned(FoldedHash);
  const std::string once =
      Redacted(redactor, "00:1B:21:A0:05:3C 10.20.31.147 fe80::1 ZelqoCorp C:\\Users\\alice\\x WKS-0042");
  EXPECT_EQ(once.find("ZelqoCorp"), std::string::npos) << once;
  EXPECT_EQ(once.find("00:1B:21:A0:05:3C"), std::string::npos) << once;
  EXPECT_EQ(Redacted(redactor, once), once);
}

}  // namespace
}  // namespace ulhost
