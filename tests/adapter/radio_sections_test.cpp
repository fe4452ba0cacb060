// Support, preferences, signal, power save and CCX.
#include <gtest/gtest.h>

#include <climits>

#include "adapter/adapter_sections.h"
#include "adapter/element_formats.h"
#include "tests/adapter/adapter_fixture.h"

namespace wifi::testing {
namespace {

using RadioSectionsTest = AdapterTest;

TEST_F(RadioSectionsTest, SupportIsAskedWithACopyOfTheMacAddress) {
  Answer("IsAdapterSupported") = {0, 1};
  EXPECT_EQ(Write(WriteAdapterSupport), "<Supported>1</Supported>");
  ASSERT_EQ(library().calls.size(), 1u);
  const FakeCall& call = library().calls[0];
  EXPECT_EQ(call.mac, (std::vector<std::uint8_t>{0x00, 0xA0, 0xC9, 0x01, 0x02, 0x03}));
  EXPECT_NE(call.macAddress, Context().current + 4);

  Answer("IsAdapterSupported") = {2, 1};
  EXPECT_EQ(Write(WriteAdapterSupport), "<UL_ERROR></UL_ERROR>");
}

TEST_F(RadioSectionsTest, Preferences) {
  const struct {
    const char* name;
    std::vector<std::string> functions;
    FakeAnswer protocol, connection;
    std::string expected;
  } cases[] = {
      {"both",
       {"GetProtocolPreference", "GetConnectionPreference"},
       {0, 1},
       {0, -2},
       "<ProtocolPreference>1</ProtocolPreference><ConnectionPreference>-2</ConnectionPreference>"},
      {"protocol fails",
       {"GetProtocolPreference", "GetConnectionPreference"},
       {1, 9},
       {0, 2},
       "<UL_ERROR></UL_ERROR><ConnectionPreference>2</ConnectionPreference>"},
      {"protocol missing", {"GetConnectionPreference"}, {}, {0, 2}, "<ConnectionPreference>2</ConnectionPreference>"},
      {"none", {}, {}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer("GetProtocolPreference") = c.protocol;
    Answer("GetConnectionPreference") = c.connection;
    std::vector<std::string> functions = c.functions;
    functions.push_back("WifiGetAdapterList");
    Reload();
    Context(functions);
    EXPECT_EQ(Write(WritePreferences), c.expected);
  }

  // One integer serves both calls: the second starts from what the first left.
  Answer("GetProtocolPreference") = {0, 5};
  Reload();
  Write(WritePreferences);
  ASSERT_EQ(library().calls.size(), 2u);
  EXPECT_EQ(library().calls[0].valueIn, 0);
  EXPECT_EQ(library().calls[1].valueIn, 5);
}

TEST_F(RadioSectionsTest, SignalAndPowerSave) {
  Answer("WifiGetSignalParameters").record = RecordBuilder(28)
                                                 .U32(0, 86)
                                                 .U32(4, static_cast<std::uint32_t>(-48))
                                                 .U32(16, 0xFFFFFFFF)
                                                 .U32(20, 7)
                                                 .U32(24, 31)
                                                 .bytes();
  Answer("WifiGetPSPInfo").record = RecordBuilder(8).U32(0, 99).U32(4, static_cast<std::uint32_t>(-1)).bytes();
  EXPECT_EQ(Write(WriteSignalParameters),
            "<Quality>86</Quality><PctMissedBeacons>4294967295</PctMissedBeacons><PctTxRetries>7</PctTxRetries>"
            "<CRCUL_ERRORs>31</CRCUL_ERRORs><RSSI>-48</RSSI>");
  EXPECT_EQ(Write(WritePowerSaveInfo), "<PowerSaveMode>-1</PowerSaveMode>");

  Answer("WifiGetSignalParameters").result = 1;
  Answer("WifiGetPSPInfo").result = 1;
  EXPECT_EQ(Write(WriteSignalParameters), "<UL_ERROR></UL_ERROR>");
  EXPECT_EQ(Write(WritePowerSaveInfo), "<UL_ERROR></UL_ERROR>");
}

TEST(MilliwattTextTest, FromWholeDbm) {
  const struct {
    std::int32_t dbm;
    const char* text;
  } cases[] = {
      {0, "1.0 mW"},
      {20, "100.0 mW"},
      {13, "20.0 mW"},
      {-10, "0.1 mW"},
      {17, "50.1 mW"},
      {-100, "0.0 mW"},
      {INT_MIN, "0.0 mW"},
      // Too long for the 15 characters of the element's buffer: written whole.
      {90, "1000000000.0 mW"},
      {INT_MAX, "inf mW"},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(MilliwattText(c.dbm)), c.text) << c.dbm;
  // 1e308 takes 309 digits, and all of them are written.
  EXPECT_EQ(MilliwattText(3080).size(), 309u + std::string(".0 mW").size());
}

RecordBuilder Levels(std::uint32_t count, std::initializer_list<std::int32_t> levels) {
  RecordBuilder record(24);
  record.U32(0, count);
  std::size_t offset = 4;
  for (std::int32_t level : levels) {
    record.U32(offset, static_cast<std::uint32_t>(level));
    offset += 4;
  }
  return record;
}

TEST_F(RadioSectionsTest, CcxPowersAndVersion) {
  const struct {
    const char* name;
    RecordBuilder levels;
    std::string availPower;
  } cases[] = {
      {"three", Levels(3, {20, 17, 13, 10, 5}),
       "<AvailPower><Level>100.0 mW</Level><Level>50.1 mW</Level><Level>20.0 mW</Level></AvailPower>"},
      {"none", Levels(0, {20}), "<AvailPower></AvailPower>"},
      // The record holds five levels, whatever number it claims.
      {"claims nine", Levels(9, {0, 0, 0, 0, -10}),
       "<AvailPower><Level>1.0 mW</Level><Level>1.0 mW</Level><Level>1.0 mW</Level><Level>1.0 mW</Level>"
       "<Level>0.1 mW</Level></AvailPower>"},
      {"claims 0xFFFFFFFF", Levels(0xFFFFFFFF, {}),
       "<AvailPower><Level>1.0 mW</Level><Level>1.0 mW</Level><Level>1.0 mW</Level><Level>1.0 mW</Level>"
       "<Level>1.0 mW</Level></AvailPower>"},
  };
  Answer("GetCcxTpcPower") = {0, 15};
  Answer("WifiGetCcxVersion").record = {1, 0, 12};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer("WifiGetCcxPowerLevels").record = c.levels.bytes();
    EXPECT_EQ(Write(WriteCcxInfo), "<CurrentPower>31.6 mW</CurrentPower>" + c.availPower + "<Version>1.0.12</Version>");
  }
  Answer("WifiGetCcxVersion").record = {255, 255, 255};
  Answer("GetCcxTpcPower") = {0, 90};
  EXPECT_EQ(Write(WriteCcxInfo),
            "<CurrentPower>1000000000.0 mW</CurrentPower>" + cases[3].availPower + "<Version>255.255.255</Version>");
}

TEST_F(RadioSectionsTest, CcxStepsFailAndGoMissingOnTheirOwn) {
  Answer("GetCcxTpcPower") = {1, 15};
  Answer("WifiGetCcxPowerLevels") = {0, 0, Levels(1, {20}).bytes()};
  Answer("WifiGetCcxVersion") = {1, 0, {1, 0, 12}};
  EXPECT_EQ(Write(WriteCcxInfo),
            "<UL_ERROR></UL_ERROR><AvailPower><Level>100.0 mW</Level></AvailPower><UL_ERROR></UL_ERROR>");

  Reload();
  Context({"WifiGetAdapterList", "WifiGetCcxPowerLevels", "WifiGetCcxVersion"});
  Answer("WifiGetCcxVersion").result = 0;
  EXPECT_EQ(Write(WriteCcxInfo), "<AvailPower><Level>100.0 mW</Level></AvailPower><Version>1.0.12</Version>");
}

}  // namespace
}  // namespace wifi::testing
