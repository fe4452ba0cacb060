// Identity, device, configuration, versions and features.
#include <gtest/gtest.h>

#include "adapter/adapter_sections.h"
#include "tests/adapter/adapter_fixture.h"

namespace wifi::testing {
namespace {

using IdentitySectionsTest = AdapterTest;

// Uses the limits of the fields. The name's 64 units take bytes 10 to 137 and the description
// starts at 138, so no zero ends the name and the reader has to stop at the field's size. The same
// bits read differently by field: 0xFFFFFFFF is -1 in TavikEnabled, which is signed, but
// 4294967295 in the instance id, which is not.
TEST_F(IdentitySectionsTest, IdentityComesFromTheRecordItself) {
  RecordBuilder adapter(kAdapterRecordSize);
  adapter.U32(0, kAdapterId)
      .Bytes(4, {0x00, 0x1B, 0x21, 0xA0, 0x05, 0xFF})
      // Texts filling their fields end at the fields' ends.
      .Utf16(10, std::u16string(64, u'n'))
      .Utf16(138, u"Desc <&>")
      .Utf16(266, std::u16string(64, u'g'))
      .Utf16(394, std::u16string(512, u'r'))
      .Utf16(1418, u"USB\\VID_1A2B]]>x")
      .U32(2444, 0xFFFFFFFF)
      .U32(2448, 0x80000000)
      .U32(2452, 9)
      .U32(2456, 0xFFFFFFFF)
      .U16(2460, 0xFFFF)
      .U16(2462, 0)
      .Bytes(2464, {0x00, 0x01, 0xAB, 0xCD, 0xEF, 0x10, 0x20, 0xFF});
  // Has to come before the first Write(), which makes the context and takes the list.
  library().adapterList = AdapterListOf(1, {adapter.bytes()});
  // A "]]>" inside the PnP id would close the CDATA section early, so it is split: the first
  // section ends after "]]" and a second one begins with ">". The description is escaped with
  // entities instead.
  EXPECT_EQ(Write(WriteAdapterIdentity),
            "<AdapterInstanceId>4294967295-65535-0-0001ABCDEF1020FF-</AdapterInstanceId>"
            "<TavikEnabled>-1</TavikEnabled><MACAddress>00:1B:21:A0:05:FF</MACAddress>"
            "<AdapterProtocol>9</AdapterProtocol><AdapterType>-2147483648</AdapterType>"
            "<AdapterClsGUID>" +
                std::string(64, 'g') +
                "</AdapterClsGUID>"
                "<AdapterDescription>Desc &lt;&amp;&gt;</AdapterDescription>"
                "<AdapterName>" +
                std::string(64, 'n') +
                "</AdapterName>"
                "<PnPId><![CDATA[USB\\VID_1A2B]]]]><![CDATA[>x]]></PnPId>"
                "<RegistryPath>" +
                std::string(512, 'r') + "</RegistryPath>");
  // Context() clears the log once it has taken the list, so an empty log means that the section
  // itself asked the library for nothing.
  EXPECT_TRUE(library().calls.empty());
}

TEST_F(IdentitySectionsTest, HardwareRecords) {
  Answer("WifiGetDeviceInfo").record = RecordBuilder(24).Bytes(0, {0, 160, 201, 1, 2, 3}).U32(20, 7).bytes();
  // The three fields are printed in different ways: offset 0 as an unsigned decimal, offset 8 in
  // hex and offset 32 as a signed decimal.
  Answer("WifiGetAdapterConfiguration").record =
      RecordBuilder(44).U32(0, 4294967295u).U32(8, 0xFEBF0000).U32(32, static_cast<std::uint32_t>(-2)).bytes();
  RecordBuilder versions(516);
  // One number carries two rows: the low half, 2, becomes IWATable and the high half, 3, becomes
  // IWA.
  versions.U32(0, 0x00030002);
  const char16_t* texts[] = {u"12.4.0.21", u"a", u"b", u"g", u"ma", u"mb", u"mg", u"0x0113"};
  // Each text has 32 UTF-16 units, or 64 bytes, after the four-byte number, and 4 + 8 * 64 gives
  // the record's 516 bytes.
  for (std::size_t i = 0; i < 8; ++i) versions.Utf16(4 + i * 64, texts[i]);
  // Overwrites the "0x0113" from the loop and leaves no terminator before the record's end at byte
  // 516.
  versions.Utf16(4 + 7 * 64, std::u16string(32, u'e'));  // the last text fills the record
  Answer("WifiGetVersionInfo").record = versions.bytes();

  EXPECT_EQ(Write(WriteDeviceInfo), "<CardType>7</CardType><MACAddress>00:A0:C9:01:02:03</MACAddress>");
  EXPECT_EQ(Write(WriteAdapterConfiguration),
            "<Interrupt>4294967295</Interrupt><MemoryAddress>FEBF0000</MemoryAddress>"
            "<AddressingMode>-2</AddressingMode>");
  EXPECT_EQ(Write(WriteVersionInfo),
            "<Driver>12.4.0.21</Driver><Firmware_11a>a</Firmware_11a><Firmware_11b>b</Firmware_11b>"
            "<Firmware_11g>g</Firmware_11g><Microcode_11a>ma</Microcode_11a><Microcode_11b>mb</Microcode_11b>"
            "<Microcode_11g>mg</Microcode_11g><EEPROM>" +
                std::string(32, 'e') +
                "</EEPROM>"
                "<IWATable>2</IWATable><IWA>3</IWA>");
}

// A function that fails and one that is missing are told apart: on failure three of the sections
// write an empty UL_ERROR element and the features write nothing, while a missing function
// silences all four.
TEST_F(IdentitySectionsTest, FailingAndMissingFunctions) {
  const struct {
    SectionWriter section;
    const char* function;
    std::string onFailure;
  } cases[] = {
      {WriteDeviceInfo, "WifiGetDeviceInfo", "<UL_ERROR></UL_ERROR>"},
      {WriteAdapterConfiguration, "WifiGetAdapterConfiguration", "<UL_ERROR></UL_ERROR>"},
      {WriteVersionInfo, "WifiGetVersionInfo", "<UL_ERROR></UL_ERROR>"},
      {WriteAdapterFeatures, "WifiGetAdapterFeatures", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    Answer(c.function).result = 0x80045201;
    EXPECT_EQ(Write(c.section), c.onFailure);
  }
  // Without this, Context() would hand back the old context with all its functions and ignore the
  // shorter list.
  Reload();
  Context({"WifiGetAdapterList"});
  for (const auto& c : cases) EXPECT_EQ(Write(c.section), "") << c.function;
}

TEST_F(IdentitySectionsTest, FeaturesInTableOrder) {
  // Each field holds its own offset, so a misplaced read shows.
  RecordBuilder features(180);
  // Offset 0 holds all ones instead, as its own offset would be 0 and look like an unset field; it
  // also shows that the values are read as signed.
  for (std::uint32_t offset = 0; offset < 180; offset += 4) features.U32(offset, offset == 0 ? -1u : offset);
  Answer("WifiGetAdapterFeatures").record = features.bytes();
  // The rows follow the section's table and not the record throughout: Band802.11h from offset 76
  // comes before Band802.11e from 72. The fields at 96 to 108, 160 and 176 have no row, so their
  // values must not appear.
  EXPECT_EQ(Write(WriteAdapterFeatures),
            "<AntennaDiversity>-1</AntennaDiversity><BeaconInterval>4</BeaconInterval>"
            "<FragThreshold>8</FragThreshold><RTSThreshold>12</RTSThreshold><SweepTable>16</SweepTable>"
            "<APTable>20</APTable><PeerTable>24</PeerTable><RadioState>28</RadioState>"
            "<Preamble>32</Preamble><QOS>36</QOS><AutoExclude>40</AutoExclude><EoU>44</EoU>"
            "<CCXv1>48</CCXv1><CCXv2>52</CCXv2><CCXv3>56</CCXv3><CCXv4>60</CCXv4>"
            "<Band802.11d>64</Band802.11d><Band802.11WME>68</Band802.11WME>"
            "<Band802.11h>76</Band802.11h><Band802.11e>72</Band802.11e>"
            "<Band802.11hRadarDetection>80</Band802.11hRadarDetection><Band802.11TGk>84</Band802.11TGk>"
            "<Band802.11TGj>88</Band802.11TGj><IBSSControl>92</IBSSControl><PowerMode>112</PowerMode>"
            "<AutoPSP>116</AutoPSP><PowerSource>120</PowerSource><BSSTxPowerControl>124</BSSTxPowerControl>"
            "<IBSSTxPowerControl>128</IBSSTxPowerControl><WEP>132</WEP><Band802.1X>136</Band802.1X>"
            "<LEAP>140</LEAP><TKIP>144</TKIP><AES>148</AES><HWRadioSwitch>152</HWRadioSwitch>"
            "<HWWOWL>156</HWWOWL><Band802.11a>164</Band802.11a><Band802.11b>168</Band802.11b>"
            "<Band802.11g>172</Band802.11g>");
}

}  // namespace
}  // namespace wifi::testing
