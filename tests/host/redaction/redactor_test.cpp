// The redaction rules, each kind where it must fire and where it must not,
// and the promises that keep a redacted bundle analysable: one pseudonym per
// value, subnets kept, and a second pass that changes nothing.
#include "host/redaction/redactor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8_text.h"
#include "host/redaction/markup_redaction.h"
#include "host/redaction/name_spellings.h"
#include "tests/host/redaction/folded_hash.h"
#include "tests/host/redaction/icu_unicode_text.h"

namespace ulhost {
namespace {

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

const IcuUnicodeText kUnicode;

Redactor Learned(KeyedHash hash, std::shared_ptr<const UnicodeTables> tables = nullptr) {
  Redactor redactor(std::move(hash), kUnicode,
                    {u"alice", u"WKS-0042", u"ad.zelqo.example", u"C:\\Users\\alice", u"ZELQO", {}}, std::move(tables));
  const ReportDocument document = ReadReportDocument(kReport);
  EXPECT_TRUE(document.root);
  if (document.root) redactor.Learn(*document.root);
  return redactor;
}

std::string Redacted(Redactor& redactor, const std::string& text) {
  return wifi::Utf16ToUtf8(redactor.Redact(std::u16string(text.begin(), text.end())));
}

// Each rule's forms where it fires and where it must not.
const struct {
  const char* text;
  const char* redacted;  // nullptr: left as it is
} kCases[] = {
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
    // The report's address glued to a word, in bytes, split, without its
    // leading zeros; any address after a colour code or "_".
    {"STA001B21A0053C", "STA001B21ABCDEF"},
    {"0x001B21A0053C", "0x001B21ABCDEF"},
    {"00 1B 21 A0 05 3C", "00 1B 21 AB CD EF"},
    {"001B21-A0053C", "001B21-ABCDEF"},
    {"0:1b:21:a0:5:3c", "0:1b:21:ab:cd:ef"},
    {"cfg_001B21A0053C.ini", "cfg_001B21ABCDEF.ini"},
    {"\"Mac\"=hex:00,1b,21,a0,05,3c", "\"Mac\"=hex:00,1b,21,ab,cd,ef"},
    {"\x1b[32m9c:b6:d0:e1:f2:a3\x1b[0m", "\x1b[32m9c:b6:d0:ab:cd:ef\x1b[0m"},
    {"sta_9CB6D0E1F2A3", "sta_9CB6D0ABCDEF"},
    {"at 12:05:33 sha e3b0c44298fc1c149afbf4c8996fb924", nullptr},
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
    // Glued to a word or a colour code, as a host name, traced with its
    // port, reversed for a lookup.
    {"src172.20.4.9", "src198.18.0.9"},
    {"\x1b[1m172.20.4.9\x1b[0m", "\x1b[1m198.18.0.9\x1b[0m"},
    {"ip-172-20-4-9.internal", "ip-198-18-0-9.internal"},
    {"172.20.4.9.51000 > 203.0.113.7.443:", "198.18.0.9.51000 > 198.18.1.7.443:"},
    {"9.4.20.172.in-addr.arpa", "9.0.18.198.in-addr.arpa"},
    {"v1.2.3.4 on 2026-12-25", nullptr},
    // IPv6: documentation pseudonyms; loopback, unspecified, clock times
    // and scoped names stay.
    {"gw fe80::1c2b:3aff:fe4d:5e6f%12", "gw 2001:db8:0:1:0:0:0:1%12"},
    {"lo ::1 any ::", nullptr},
    {"09:14:02.118 std::string", nullptr},
    // The IPv4 address inside one is pseudonymised as an IPv4 address;
    // after a label, reversed, as a literal name.
    {"::ffff:172.20.4.9", "::ffff:198.18.0.9"},
    {"IPv6:2a01:4f8::1 addr:2a01:4f8::2", "IPv6:2001:db8:0:1:0:0:0:1 addr:2001:db8:0:1:0:0:0:2"},
    {"1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.8.f.4.0.1.0.a.2.ip6.arpa",
     "1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa"},
    {"2a01-4f8--1.ipv6-literal.net", "2001-db8-0-1-0-0-0-1.ipv6-literal.net"},
    // Host names in capitals, as some tools print them.
    {"1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.8.F.4.0.1.0.A.2.IP6.ARPA",
     "1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.IP6.ARPA"},
    {"2A01-4F8--1S4.IPV6-LITERAL.NET", "2001-db8-0-1-0-0-0-1S4.IPV6-LITERAL.NET"},
    {"{6B1E3A52-0C7D-4E8F-9A1B-2D3C4E5F6A70} 3.14.159", nullptr},
    // E-mail addresses, SIDs (the well-known RIDs kept), the domain as a DN.
    {"mail bob.smith@example.org.", "mail user-1@domain-1.example."},
    {"S-1-5-21-1004336348-1177238915-682003330-1001 S-1-5-21-1004336348-1177238915-682003330-512",
     "S-1-5-21-0-0-1-1000 S-1-5-21-0-0-1-512"},
    {"S-1-5-18 S-1-5-32-544", nullptr},
    {"CN=x,DC=corp,DC=zelqo,DC=example", "CN=x,DC=domain-1"},
    {"ZELQO\\alice", "domain-1\\user-1"},
    // Secrets, whatever they hold.
    {"password=hunter2;", "password=[redacted];"},
    {"\"psk\": \"abc def\"", "\"psk\": \"[redacted]\""},
    {"Authorization: Bearer abc.def\r\n", "Authorization: [redacted]\r\n"},
    {"token=abc&x=1 wpa_passphrase=s3cret AccessToken: 9",
     "token=[redacted]&x=1 wpa_passphrase=[redacted] AccessToken: [redacted]"},
    {"passwordless sign-in, token count 5", nullptr},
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

TEST(Redactor, EachKindFiresOnItsFormsAndNothingElse) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Redactor redactor = Learned(ConstantHash);
    EXPECT_EQ(Redacted(redactor, c.text), c.redacted ? c.redacted : c.text);
  }
}

// The rules look at a text in blocks of up to 64 units: each form, at every
// place it can stand against the blocks' ends, is found as it is alone.
TEST(Redactor, EachFormIsFoundWhereverItStandsAgainstTheRulesBlocks) {
  const auto tables = std::make_shared<const UnicodeTables>(kUnicode);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    for (std::size_t shift = 1; shift <= 64; ++shift) {
      const std::string lines(shift, '\n');
      Redactor redactor = Learned(ConstantHash, tables);
      ASSERT_EQ(Redacted(redactor, lines + c.text), lines + (c.redacted ? c.redacted : c.text)) << shift;
    }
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

// Anyone in radio range can name a network: a name without a letter, or
// shorter than three characters, is replaced only where the report types it.
TEST(Redactor, WeakNamesAreReplacedOnlyInTheReportsTypedElements) {
  Redactor redactor(ConstantHash, kUnicode, {});
  for (const char16_t* name : {u" ", u"7", u"ab", u"--", u"Office"}) redactor.AddName(name, RedactedKind::NetworkName);
  EXPECT_EQ(Redacted(redactor, "a b 7 ab -- 17 Office"), "a b 7 ab -- 17 network-1");
  const auto typed = [&](std::u16string_view element, std::u16string_view content) {
    const std::u16string* pseudonym = redactor.TypedName(element, content);
    return pseudonym ? std::optional<std::u16string>(*pseudonym) : std::nullopt;
  };
  EXPECT_EQ(typed(u"SSID", u" "), u"network-2");
  EXPECT_EQ(typed(u"SSID", u"7"), u"network-3");
  EXPECT_EQ(typed(u"Description", u"7"), std::nullopt);
  EXPECT_EQ(typed(u"SSID", u"8"), std::nullopt);
}

// The report's spaces between tags and its many small numbers are passed over
// unsearched: every such text, redacted in full, comes out as it is with
// nothing counted, whatever was learned. At six digits a learned name's hex
// spelling is a value.
TEST(Redactor, SpacesAndAFewDigitsAndHyphensHoldNoValue) {
  Redactor redactor = Learned(ConstantHash);
  redactor.AddName(u"AIQ", RedactedKind::NetworkName);  // "414951" in hex; the report's BSSID is 001122334455
  std::vector<std::u16string> texts{u"", u" ", u"\r\n  ", u"\t\t\n"}, grown{u""};
  for (int length = 1; length < 6; ++length) {
    std::vector<std::u16string> longer;
    for (const std::u16string& text : grown)
      for (const char16_t unit : std::u16string_view(u"012459-")) longer.push_back(text + unit);
    texts.insert(texts.end(), longer.begin(), longer.end());
    grown = std::move(longer);
  }
  for (const std::u16string& text : texts) {
    EXPECT_TRUE(Redactor::HoldsNoValue(text)) << wifi::Utf16ToUtf8(text);
    EXPECT_EQ(redactor.Redact(text), text) << wifi::Utf16ToUtf8(text);
  }
  for (const RedactedCount& count : redactor.counts()) EXPECT_EQ(count.places, 0u);
  for (const char16_t* text : {u"414951", u"1.2", u"12a", u" 1", u"\u00a0"}) EXPECT_FALSE(Redactor::HoldsNoValue(text));
  EXPECT_EQ(Redacted(redactor, "414951"), "network-1");
}

TEST(Redactor, ANameIsFoundInEverySpellingItsCharactersAndBytesAllow) {
  const struct {
    const char16_t* text;
    const char16_t* redacted;  // nullptr: left as it is
  } cases[] = {
      {u"joined \u00c9cole \u00c9t\u00e9.", u"joined network-1."},
      {u"\u00c9COLE \u00c9T\u00c9", u"network-1"},                  // capitals past A to Z
      {u"E\u0301cole E\u0301te\u0301", u"network-1"},               // decomposed
      {u"ssid=%C3%89cole%20%C3%89t%C3%A9&x", u"ssid=network-1&x"},  // URL-encoded
      {u"ssid=%c3%89cole+%c3%89t%c3%a9", u"ssid=network-1"},
      {u"{\"ssid\":\"\\u00c9cole \\u00c9t\\u00e9\"}", u"{\"ssid\":\"network-1\"}"},  // JSON
      {u"<b>&Eacute;cole &Eacute;t&eacute;</b>", u"<b>network-1</b>"},               // HTML
      {u"&#201;cole &#xc9;t&#xe9;", nullptr},                                        // one spelling at a time
      {u"&#201;cole &#201;t&#233;", u"network-1"},
      {u"\u00c9cole \u00c9t\u00e9_old.xml", u"network-1_old.xml"},
      {u"\u00c9cole \u00c9t\u00e9s", nullptr},               // inside a longer word
      {u"the Stra\u00dfe office", u"the network-2 office"},  // the UTF-8 spelling of the report's bytes
      {u"ssid 53747261c39f65", u"ssid network-2"},           // its bytes in hex
      {u"caf\u00e9 \u5e97\u540d\u7f51\u7edc!", u"caf\u00e9 network-3!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wifi::Utf16ToUtf8(c.text));
    Redactor redactor(ConstantHash, kUnicode, {});
    redactor.AddName(u"\u00c9cole \u00c9t\u00e9", RedactedKind::NetworkName);
    // As the report writes 8-bit names: a character per byte.
    redactor.AddName(u"Stra\u00c3\u009fe", RedactedKind::NetworkName);
    redactor.AddName(u"\u5e97\u540d\u7f51\u7edc", RedactedKind::NetworkName);
    redactor.NamePseudonym(RedactedKind::NetworkName, u"\u00c9cole \u00c9t\u00e9");
    redactor.NamePseudonym(RedactedKind::NetworkName, u"Stra\u00c3\u009fe");
    EXPECT_EQ(redactor.Redact(c.text), c.redacted ? c.redacted : c.text);
  }
}

// What a collected file teaches is replaced in every text after: the user of
// a profile path, the registered owner of a registry export.
TEST(Redactor, WhatAFileTeachesIsReplacedEverywhere) {
  Redactor redactor(ConstantHash, kUnicode, {});
  redactor.LearnFromFile(
      u"\"RegisteredOwner\"=\"Ingrid Plant\"\r\n\"RegOwner\"=\"Plant Labs\"\r\n"
      u"\"Path\"=\"C:\\\\Users\\\\kjell\\\\Desktop\"\r\n\"Reg\"=\"x\"");
  EXPECT_EQ(redactor.Redact(u"signed Ingrid Plant for Plant Labs, sent by kjell"),
            u"signed owner-1 for owner-2, sent by user-1");
}

// A log's ASCII bytes teach what their text would, wherever in a block of
// sixteen bytes a path or owner stands; colons and quotes that start neither
// teach nothing.
TEST(Redactor, AsciiBytesTeachWhatTheirTextTeaches) {
  const std::string sample =
      "09:12:34 9c:b6:00 http://x C:\\Users\\kjell\\Desktop d:/users/Ana B/x "
      "E:\\\\Users\\\\reg\\\\ C:\\Users\\Public\\ C:\\Userz\\no\\ \"Reg\"=\"no\" "
      "\"RegisteredOwner\"=\"Ingrid Plant\"\r\n\"RegCompany\"=\"Plant Labs\" \"RegOwner\"=\"Q\"R\"RegOwner\"=\"";
  const std::vector<std::u16string> profiles{u"kjell", u"Ana B", u"reg"};
  const std::vector<std::u16string> owners{u"Ingrid Plant", u"Plant Labs", u"Q"};
  for (std::size_t shift = 0; shift < 17; ++shift) {
    SCOPED_TRACE(shift);
    const std::string bytes = std::string(shift, 'x') + sample;
    const std::u16string text(bytes.begin(), bytes.end());
    EXPECT_EQ(ProfileNames(std::string_view(bytes)), profiles);
    EXPECT_EQ(ProfileNames(text), profiles);
    EXPECT_EQ(RegisteredOwners(std::string_view(bytes)), owners);
    EXPECT_EQ(RegisteredOwners(text), owners);
  }
  EXPECT_TRUE(ProfileNames(std::string_view(":\\Users\\first\\")).empty()) << "no drive before the colon";
}

// Two real values never share a pseudonym: past the 512 /24s of the
// benchmarking range the shared address space goes on.
TEST(Redactor, PseudonymsStayApartPastTheirFirstRange) {
  Redactor redactor(FoldedHash, kUnicode, {});
  std::set<std::u16string> subnets, macs;
  for (int i = 0; i < 600; ++i) {
    const std::u16string made = redactor.Ipv4Pseudonym(0x0A000005u | static_cast<std::uint32_t>(i) << 8);
    subnets.insert(made.substr(0, made.rfind(u'.')));
    if (i == 511) EXPECT_TRUE(made.starts_with(u"198.19.255.")) << wifi::Utf16ToUtf8(made);
    if (i == 512) EXPECT_EQ(made, u"100.64.0.5");
  }
  EXPECT_EQ(subnets.size(), 600u);
  Redactor collide(ConstantHash, kUnicode, {});
  std::set<std::array<std::uint8_t, 6>> made;
  for (std::uint8_t i = 0; i < 50; ++i) made.insert(collide.MacPseudonym({0x00, 0x1B, 0x21, 0x00, 0x00, i}));
  EXPECT_EQ(made.size(), 50u) << "the same hash for every address, yet no pseudonym twice";
  std::set<std::array<std::uint8_t, 16>> v6;
  for (std::uint8_t i = 0; i < 50; ++i) v6.insert(redactor.Ipv6Pseudonym({0x2a, 0x01, 0, 0, 0, 0, 0, 0, i}));
  EXPECT_EQ(v6.size(), 50u);
}

// A value across the end of a part is replaced whole, and the part ends
// after it.
TEST(Redactor, APartEndsAfterTheValueItCuts) {
  Redactor redactor = Learned(ConstantHash);
  const std::u16string text = u"aa ZelqoCorp 10.20.31.147 tail";
  std::size_t consumed = 0;
  EXPECT_EQ(redactor.RedactPart(text, 3, 5, consumed), u"network-1");
  EXPECT_EQ(consumed, 12u);
  EXPECT_EQ(redactor.RedactPart(text, 12, 15, consumed), u" 198.18.3.147");
  EXPECT_EQ(consumed, 25u);
  EXPECT_EQ(redactor.RedactPart(text, 25, text.size(), consumed), u" tail");
}

// Each part searches its context and overlap too: a secret there is counted
// by the part that replaces it, once.
TEST(Redactor, ASecretIsCountedWhereItIsReplaced) {
  Redactor redactor = Learned(ConstantHash);
  const std::u16string text = u"a password=one b password=two c";
  std::size_t consumed = 0;
  EXPECT_EQ(redactor.RedactPart(text, 0, 16, consumed), u"a password=[redacted] b");
  EXPECT_EQ(redactor.RedactPart(text, consumed, text.size(), consumed), u" password=[redacted] c");
  const RedactedCount& secrets = redactor.counts()[static_cast<std::size_t>(RedactedKind::Secret)];
  EXPECT_EQ(secrets.values, 2u);
  EXPECT_EQ(secrets.places, 2u);
}

// The second lane searches the caller's next text while this one is merged:
// each text comes out as it would alone, with the same pseudonyms numbered
// in the same order (a user learned from one text's profile path replaced in
// the next), whether the caller told of the next text or not.
TEST(Redactor, ATextSearchedAheadComesOutAsItWouldAlone) {
  const auto wide = [](const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); };
  std::vector<std::u16string> texts;
  for (int t = 0; t < 5; ++t) {
    std::string text;
    for (int i = 0; text.size() < (1u << 17); ++i) {
      const std::string n = std::to_string(t), k = std::to_string(i % 97);
      text += "ZelqoCorp 10.20." + n + "." + k + " 2001:db8:" + n + "::" + k + " jo" + k + "@corp" + n +
              ".example S-1-5-21-1-2-" + n + "-" + std::to_string(1000 + i % 9) + " C:\\Users\\user" + n + "\\x user" +
              std::to_string(t - 1) + " 00:1b:21:a0:" + std::to_string(10 + t) + ":" + std::to_string(10 + i % 90) +
              " password=" + k + "\r\n";
    }
    texts.push_back(wide(text));
  }
  Redactor alone = Learned(ConstantHash), ahead = Learned(ConstantHash);
  bool told = false;
  for (std::size_t t = 0; t < texts.size(); ++t) {
    SCOPED_TRACE(t);
    std::size_t consumed = 0;
    std::u16string out;
    // The third text's call tells of none.
    ahead.RedactPart(
        texts[t], 0, texts[t].size(), consumed, out,
        [&] { return t + 1 < texts.size() && t != 2 ? std::u16string_view(texts[t + 1]) : std::u16string_view(); },
        std::exchange(told, t + 1 < texts.size() && t != 2));
    EXPECT_EQ(out, alone.Redact(texts[t]));
  }
  for (std::size_t kind = 0; kind < kRedactedKinds; ++kind) {
    EXPECT_EQ(ahead.counts()[kind].values, alone.counts()[kind].values) << kind;
    EXPECT_EQ(ahead.counts()[kind].places, alone.counts()[kind].places) << kind;
  }
}

// The report's own elements: a name in its typed elements whole, even split
// over two CDATA sections, and in free text joined the same way.
TEST(Redactor, TheReportsCdataIsJoinedBeforeItIsSearched) {
  Redactor redactor(ConstantHash, kUnicode, {});
  const char16_t report[] =
      u"<WiFiProvider><SSID><![CDATA[Lab]]]]><![CDATA[>Net]]></SSID><SSID><![CDATA[ ]]></SSID>"
      u"<Desc><![CDATA[near Lab]]]]><![CDATA[>Net now]]></Desc><Desc>a b</Desc></WiFiProvider>";
  const ReportDocument document = ReadReportDocument(wifi::Utf16ToUtf8(report));
  ASSERT_TRUE(document.root);
  redactor.Learn(*document.root);
  EXPECT_EQ(RedactMarkup(redactor, report, MarkupKind::Report),
            u"<WiFiProvider><SSID><![CDATA[network-1]]></SSID><SSID><![CDATA[network-2]]></SSID>"
            u"<Desc><![CDATA[near network-1 now]]></Desc><Desc>a b</Desc></WiFiProvider>");
}

// A long text is searched by two lanes of rules at once: it comes out as its
// lines do one by one, every kind of value in each.
TEST(Redactor, ALongTextIsRedactedAsItsLinesAre) {
  const std::string line =
      "password=hunter2 at Office via 00-1b-21-a0-05-3c and 9c:b6:d0:e1:f2:a3 from 10.20.31.147 and fe80::1c2:3ff:fe4:5 "
      "mail alice@mail.zelqo.example sid S-1-5-21-1004336348-1177238915-682003330-1001 in C:\\Users\\bob\\x "
      "dn DC=ad,DC=zelqo,DC=example\n";
  Redactor alone = Learned(FoldedHash);
  const std::string redactedLine = Redacted(alone, line);
  for (const char* original : {"hunter2", "Office", "a0-05-3c", "e1:f2:a3", "10.20.31.147", "fe80::1c2", "alice",
                               "1177238915", "bob", "zelqo"}) {
    EXPECT_EQ(redactedLine.find(original), std::string::npos) << original << " in " << redactedLine;
  }
  std::string text, expected;
  for (int i = 0; i < 400; ++i) text += line, expected += redactedLine;
  Redactor together = Learned(FoldedHash);
  EXPECT_EQ(Redacted(together, text), expected);
  for (std::size_t kind = 0; kind < kRedactedKinds; ++kind) {
    // Secrets are told apart from nothing: each is a value of its own.
    const std::size_t times = kind == static_cast<std::size_t>(RedactedKind::Secret) ? 400 : 1;
    EXPECT_EQ(together.counts()[kind].values, times * alone.counts()[kind].values) << kind;
    EXPECT_EQ(together.counts()[kind].places, 400 * alone.counts()[kind].places) << kind;
  }
}

// Two names of different kinds with one spelling: the one learned first
// stands wherever it is found, however many places a text has.
TEST(Redactor, OfTwoNamesWithOneSpellingTheFirstLearnedStands) {
  Redactor redactor(ConstantHash, kUnicode, {{}, {}, {}, {}, u"CONTOSO", {}});
  redactor.AddName(u"Contoso", RedactedKind::NetworkName);
  std::string text, expected;
  for (int i = 0; i < 10000; ++i) text += "Contoso\n", expected += "domain-1\n";
  EXPECT_EQ(Redacted(redactor, text), expected);
  EXPECT_EQ(Redacted(redactor, "Contoso"), "domain-1");
}

}  // namespace
}  // namespace ulhost
