// Connection state, current profile and scan list.
#include <gtest/gtest.h>

#include <functional>

#include "adapter/adapter_sections.h"
#include "tests/adapter/adapter_fixture.h"

namespace wifi::testing {
namespace {

using LinkSectionsTest = AdapterTest;

TEST_F(LinkSectionsTest, ConnectionStateWritesEveryValueWhateverTheCallsDid) {
  // The braces hold the call's result first, then the value it hands back.
  Answer("GetHwRadioState") = {0, 1};
  Answer("Get802_1xState") = {5, -2};  // a failing call's value is written all the same
  Answer("GetAssociationStatus") = {0, 4};
  Context({"WifiGetAdapterList", "GetHwRadioState", "Get802_1xState", "GetAssociationStatus"});
  // Three calls are recorded and three values are answered, so the 0 in AuthenticationStatus comes
  // from no call of its own.
  EXPECT_EQ(Write(WriteConnectionState),
            "<HWRadioState>1</HWRadioState><State802_1x>-2</State802_1x>"
            "<AuthenticationStatus>0</AuthenticationStatus><AssociationStatus>4</AssociationStatus>");
  ASSERT_EQ(library().calls.size(), 3u);
  for (const FakeCall& call : library().calls) {
    EXPECT_EQ(call.adapterId, kAdapterId);
    // Each call has to start from 0. Otherwise the value of one call, such as the -2 above, could
    // pass for the answer of the next.
    EXPECT_EQ(call.valueIn, 0);
  }
}

// Builds a whole profile at the offsets the section reads. The profile name has 64 units from 4 up
// to 132, and the SSID 76 bytes from 132 up to 208. Then come the operating, authentication and
// encryption modes at 208, 216 and 224, the 802.1X switch at 280 and its algorithm at 284. The
// encryption mode of -4 shows that the modes are read as signed.
RecordBuilder Profile() {
  return RecordBuilder(4736)
      .Utf16(4, u"Office")
      .Narrow(132, "Corp")
      .U32(208, 1)
      .U32(216, 6)
      .U32(224, static_cast<std::uint32_t>(-4))
      .U32(280, 1)
      .U32(284, 25);
}

// Each case alters one aspect of the profile. The switch at 280 decides whether the algorithm's
// number or the fixed text is written, even though 25 is still stored at 284. An operating mode of
// 1 is written as 1, and 2 is written as 0.
TEST_F(LinkSectionsTest, CurrentProfile) {
  const std::string tail = "<OpMode>1</OpMode><AuthMode>6</AuthMode><EncMode>-4</EncMode>";
  const struct {
    const char* name;
    std::function<void(RecordBuilder&)> change;
    std::string expected;
  } cases[] = {
      {"whole", [](RecordBuilder&) {},
       "<ProfileName>Office</ProfileName><SSID><![CDATA[Corp]]></SSID>" + tail + "<Dot1xAlgorithm>25</Dot1xAlgorithm>"},
      {"802.1X off", [](RecordBuilder& r) { r.U32(280, 0); },
       "<ProfileName>Office</ProfileName><SSID><![CDATA[Corp]]></SSID>" + tail +
           "<Dot1xAlgorithm>Dot1x Disabled</Dot1xAlgorithm>"},
      {"mode 2", [](RecordBuilder& r) { r.U32(208, 2); },
       "<ProfileName>Office</ProfileName><SSID><![CDATA[Corp]]></SSID><OpMode>0</OpMode><AuthMode>6</AuthMode>"
       "<EncMode>-4</EncMode><Dot1xAlgorithm>25</Dot1xAlgorithm>"},
      // A text filling its field ends at the field's end, not in the next one.
      {"full fields", [](RecordBuilder& r) { r.Utf16(4, std::u16string(64, u'p')).Narrow(132, std::string(76, 'n')); },
       "<ProfileName>" + std::string(64, 'p') + "</ProfileName><SSID><![CDATA[" + std::string(76, 'n') + "]]></SSID>" +
           tail + "<Dot1xAlgorithm>25</Dot1xAlgorithm>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case so that the changes do not add up.
    RecordBuilder profile = Profile();
    c.change(profile);
    Answer("WifiGetCurrentProfile").record = profile.bytes();
    EXPECT_EQ(Write(WriteCurrentProfile), c.expected);
  }
}

TEST_F(LinkSectionsTest, CurrentProfileFailingOrMissingWritesNothing) {
  // The record is complete, so only the result of 1 can be the reason that nothing is written.
  Answer("WifiGetCurrentProfile") = {1, 0, Profile().bytes()};
  EXPECT_EQ(Write(WriteCurrentProfile), "");
  Reload();
  // Now the profile function is not among the named ones. Both ways of having no profile leave the
  // section empty, without the UL_ERROR element that the scan list writes for a failed call.
  Context({"WifiGetAdapterList"});
  EXPECT_EQ(Write(WriteCurrentProfile), "");
}

// The cases sit on the edges of the rule. Bytes 0x01, 0x09, 0x1F and 0x7F replace the whole name
// with the fixed text, while 0x20, 0x7E, 0x80 and 0xFF pass through unchanged. A "]]>" inside a
// name is split over two CDATA blocks, so a parser joins them back into the original name.
TEST_F(LinkSectionsTest, NetworkNamesGoIntoCDataUnlessAControlByteIsIn) {
  const struct {
    std::string ssid;
    std::string element;
  } cases[] = {
      {"Corp", "<SSID><![CDATA[Corp]]></SSID>"},
      {"", "<SSID><![CDATA[]]></SSID>"},
      {"Caf\xE9", "<SSID><![CDATA[Caf\xE9]]></SSID>"},
      {"\x80\xFF", "<SSID><![CDATA[\x80\xFF]]></SSID>"},
      {" ~", "<SSID><![CDATA[ ~]]></SSID>"},
      {"a\tb", "<SSID>Incorrectly Formatted XML String</SSID>"},
      {"\x01", "<SSID>Incorrectly Formatted XML String</SSID>"},
      {"x\x1F", "<SSID>Incorrectly Formatted XML String</SSID>"},
      {"\x7F", "<SSID>Incorrectly Formatted XML String</SSID>"},
      // A broadcast name must not end the section and add elements of its own.
      {"a]]><RC_FILE_TAG>", "<SSID><![CDATA[a]]]]><![CDATA[><RC_FILE_TAG>]]></SSID>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ssid);
    // The 802.1X switch is on and the algorithm is left unset, so the report shows 0 and not the
    // text for disabled.
    Answer("WifiGetCurrentProfile").record = RecordBuilder(4736).Narrow(132, c.ssid).U32(280, 1).bytes();
    EXPECT_EQ(Write(WriteCurrentProfile), "<ProfileName></ProfileName>" + c.element +
                                              "<OpMode>0</OpMode><AuthMode>0</AuthMode><EncMode>0</EncMode>"
                                              "<Dot1xAlgorithm>0</Dot1xAlgorithm>");
  }
}

// Lays out a four-byte count and then the networks without gaps, so with 88-byte records the
// second one starts at 92. The count is not checked against the networks, which lets tests claim
// more than they hold, or a negative number.
std::vector<std::uint8_t> ScanListOf(std::int32_t count, const std::vector<std::vector<std::uint8_t>>& networks) {
  std::vector<std::uint8_t> list = RecordBuilder(4).U32(0, static_cast<std::uint32_t>(count)).bytes();
  for (const auto& network : networks) list.insert(list.end(), network.begin(), network.end());
  return list;
}

// Equal bits are read differently by field. All ones give -1 for the band at 40 but 4294967295 for
// the authentication at 56. The signal at 48 is a signed 16-bit value, so 0xFFB5 is 0xFFB5 -
// 0x10000 = -75, while the channel at 72 is unsigned and 0xFFFF stays 65535. CCX at 68 is padded
// to eight hexadecimal digits.
TEST_F(LinkSectionsTest, ScanListWritesOneElementPerNetwork) {
  const auto first = RecordBuilder(88)
                         .Narrow(0, "Corp")
                         .Bytes(33, {0, 27, 33, 160, 5, 255})
                         .U32(40, static_cast<std::uint32_t>(-1))
                         .U32(44, 1)
                         .U16(48, 0xFFB5)
                         .U32(52, 1)
                         .U32(56, 0xFFFFFFFF)
                         .U32(60, 4)
                         .U32(68, 255)
                         .U16(72, 0xFFFF)
                         .bytes();
  // A name filling its 33 bytes ends there, before the BSSID.
  const auto second = RecordBuilder(88)
                          .Narrow(0, std::string(33, 'z'))
                          .Bytes(33, {0xC4, 0x6E, 0x1F, 0x33, 0x8A, 0x01})
                          .U32(68, 0xDEADBEEF)
                          .U16(72, 149)
                          .bytes();
  // The tab spoils only the name: the rest of the element is still written, with the channel read
  // as usual.
  const auto third = RecordBuilder(88).Narrow(0, "bad\tname").U16(72, 6).bytes();
  library().scanList = ScanListOf(3, {first, second, third});
  EXPECT_EQ(Write(WriteScanList),
            "<ScanList><SSID><![CDATA[Corp]]></SSID><BSSID>00:1B:21:A0:05:FF</BSSID><Band>-1</Band>"
            "<OperatingMode>1</OperatingMode><RSSI>-75</RSSI><Encrypted>1</Encrypted>"
            "<Authentication>4294967295</Authentication><Encryption>4</Encryption><Channel>65535</Channel>"
            "<CCX>0x000000FF</CCX></ScanList>\n"
            "<ScanList><SSID><![CDATA[" +
                std::string(33, 'z') +
                "]]></SSID><BSSID>C4:6E:1F:33:8A:01</BSSID>"
                "<Band>0</Band><OperatingMode>0</OperatingMode><RSSI>0</RSSI><Encrypted>0</Encrypted>"
                "<Authentication>0</Authentication><Encryption>0</Encryption><Channel>149</Channel>"
                "<CCX>0xDEADBEEF</CCX></ScanList>\n"
                "<ScanList><SSID>Incorrectly Formatted XML String</SSID><BSSID>00:00:00:00:00:00</BSSID>"
                "<Band>0</Band><OperatingMode>0</OperatingMode><RSSI>0</RSSI><Encrypted>0</Encrypted>"
                "<Authentication>0</Authentication><Encryption>0</Encryption><Channel>6</Channel>"
                "<CCX>0x00000000</CCX></ScanList>\n");
}

// Both failing cases carry a usable list, which must be ignored because the result is looked at
// first. Only 0x80045206 counts as the radio being off; the code just below it is an ordinary
// failure. After a successful call, a count of zero or less and a list without data both write
// nothing, not an error.
TEST_F(LinkSectionsTest, ScanListResultsAndCounts) {
  const auto network = RecordBuilder(88).Narrow(0, "Corp").bytes();
  const struct {
    const char* name;
    std::uint32_t result;
    std::vector<std::uint8_t> list;
    std::string expected;
  } cases[] = {
      {"radio off", 0x80045206, ScanListOf(1, {network}), "<RadioIsOff></RadioIsOff>"},
      {"other failure", 0x80045205, ScanListOf(1, {network}), "<UL_ERROR>Getting Scan List</UL_ERROR>"},
      {"count 0", 0, ScanListOf(0, {}), ""},
      {"negative count", 0, ScanListOf(-3, {network}), ""},
      {"no list", 0, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer("WifiGetScanList").result = c.result;
    library().scanList = c.list;
    // Emptied so that the count below covers this case alone.
    library().calls.clear();
    Context();
    EXPECT_EQ(Write(WriteScanList), c.expected);
    // One call in every case: a failure is not tried again.
    ASSERT_EQ(library().calls.size(), 1u);
    EXPECT_EQ(library().calls[0].adapterId, kAdapterId);
  }
}

// A list whose count claims more than it holds: networks are read up to the
// maximum and as far as the list lies in readable memory, and the last
// element says how many of how many were written.
TEST_F(LinkSectionsTest, ScanListCountIsOnlyAClaim) {
  const std::string network =
      "<ScanList><SSID><![CDATA[Corp]]></SSID><BSSID>00:00:00:00:00:00</BSSID>"
      "<Band>0</Band><OperatingMode>0</OperatingMode><RSSI>0</RSSI><Encrypted>0</Encrypted>"
      "<Authentication>0</Authentication><Encryption>0</Encryption><Channel>0</Channel>"
      "<CCX>0x00000000</CCX></ScanList>\n";
  const auto record = RecordBuilder(88).Narrow(0, "Corp").bytes();
  // The expected text is the same element repeated, so a record read from a wrong place would show
  // up in it.
  auto repeated = [&](int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += network;
    return text;
  };
  const struct {
    const char* name;
    std::int32_t claimed;
    int held;              // records in the list
    std::size_t readable;  // bytes of it that lie in readable memory; 0: all of it
    std::string expected;
  } cases[] = {
      {"count beyond the mapping", 0x7fffffff, 6, 0,
       repeated(6) + "<UL_ERROR>Scan list truncated: 6 of 2147483647 networks</UL_ERROR>"},
      {"last record cut by the mapping's end", 3, 3, 4 + 2 * 88 + 50,
       repeated(2) + "<UL_ERROR>Scan list truncated: 2 of 3 networks</UL_ERROR>"},
      {"readable count, no readable record", 2, 2, 4, "<UL_ERROR>Scan list truncated: 0 of 2 networks</UL_ERROR>"},
      {"count itself unreadable", 1, 1, 3, "<UL_ERROR>Getting Scan List</UL_ERROR>"},
      {"honest list", 6, 6, 0, repeated(6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The claimed count and the number of records are set apart from each other here; that
    // mismatch is what most cases are about.
    library().scanList = ScanListOf(c.claimed, std::vector<std::vector<std::uint8_t>>(c.held, record));
    Context();
    // Clears the fake's memory so that the single block added next is all that counts as readable.
    fake.memory = {};
    // A length of 0 stands for the whole list. In the cut case 4 + 2 * 88 + 50 = 230 bytes are
    // readable: two records end at 180, the third would need 268, so it is dropped whole. With 3
    // bytes not even the count can be read, and the section reports the same error as for a failed
    // call.
    fake.memory.AddBlock(library().scanList.data(), c.readable ? c.readable : library().scanList.size());
    EXPECT_EQ(Write(WriteScanList), c.expected);
  }
}

// Where the heap goes on past the list, only the maximum bounds the read.
TEST_F(LinkSectionsTest, ScanListReadsAtMost256Networks) {
  // The claim of 1000 and the 300 records held both exceed the maximum, so neither of them can be
  // what stops the reading at 256.
  library().scanList = ScanListOf(1000, std::vector<std::vector<std::uint8_t>>(300, RecordBuilder(88).bytes()));
  const std::string report = Write(WriteScanList);
  EXPECT_EQ(Occurrences(report, "<ScanList>"), 256u);
  EXPECT_NE(report.find("<UL_ERROR>Scan list truncated: 256 of 1000 networks</UL_ERROR>"), std::string::npos);
  // Counted because the loop's limit would also hold if no query had matched the list's address.
  std::size_t listQueries = 0;
  for (const auto& query : fake.memory.asked) {
    if (query.address != library().scanList.data()) continue;
    ++listQueries;
    // The size asked about is bounded as well, at 4 + 256 * 88 = 22532 bytes, although the list
    // itself has 26404. The claimed count must not reach the memory query unbounded.
    EXPECT_LE(query.wanted, 4u + 256u * 88u);
  }
  EXPECT_GT(listQueries, 0u) << "the list's memory was never asked about";
}

TEST_F(LinkSectionsTest, ScanListWrapperHoldsTheRadioOffElement) {
  Answer("WifiGetScanList").result = 0x80045206;
  // Only these two functions are named, which is why the power save and profile elements around
  // the list stay empty.
  Context({"WifiGetAdapterList", "WifiGetScanList"});
  // The section is written only inside its wrapper, and the wrapper has the same name as the
  // element of a single network. Here it holds the radio-off element in place of networks.
  capabilities[u"SCANLIST"] = u"1";
  EXPECT_EQ(AdapterElement(),
            "<Adapter><IsAdapterSupported></IsAdapterSupported>\n<PowerSaveInfo></PowerSaveInfo>\n"
            "<CurrentProfile></CurrentProfile>\n<ScanList><RadioIsOff></RadioIsOff></ScanList>\n</Adapter>\n");
}

}  // namespace
}  // namespace wifi::testing
