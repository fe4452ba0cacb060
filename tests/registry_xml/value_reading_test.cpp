// A key's values read through the wide interface into ordered records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include "platform/owners.h"
#include "registry_xml/value_reading.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

constexpr std::u16string_view kKey = u"HKEY_CURRENT_USER\\Software\\Values";

class ValueReadingTest : public ::testing::Test {
 protected:
  std::vector<RegistryValueRecord> Read() {
    fake.registry.AddKey(kKey);
    auto key = platform::OpenSubkey(fake.registry, platform::kCurrentUser, u"Software\\Values");
    EXPECT_TRUE(key);
    auto counts = fake.registry.QueryCounts(key.get());
    EXPECT_TRUE(counts);
    return ReadValues(fake.registry, fake.codePages, key.get(), *counts);
  }

  testing::FakePort fake;
};

MATCHER_P3(IsRecord, name, text, type, "") { return arg.name == name && arg.text == text && arg.type == type; }

TEST_F(ValueReadingTest, KeyWithoutValuesHasOnlyThePlaceholder) {
  EXPECT_THAT(Read(), ::testing::ElementsAre(IsRecord(u"(Default)", u"(value not set)", 1u)));
}

TEST_F(ValueReadingTest, NamedValuesAreFormattedAndOrdered) {
  fake.registry.SetString(kKey, u"b", u"text");
  fake.registry.SetDword(kKey, u"A", 1);
  fake.registry.SetValue(kKey, u"c", 3, {0x00, 0x0a, 0xff});
  EXPECT_THAT(Read(), ::testing::ElementsAre(IsRecord(u"(Default)", u"(value not set)", 1u),
                                             IsRecord(u"A", u"0x00000001 (1)", 4u), IsRecord(u"b", u"text", 1u),
                                             IsRecord(u"c", u"00 0a ff", 3u)));
}

TEST_F(ValueReadingTest, UnnamedValueIsFormattedByItsType) {
  const struct {
    const char* label;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    std::u16string text;
  } cases[] = {
      {"string", 1, {'d', 0, 'e', 0, 'f', 0, 0, 0}, u"def"},
      {"dword as a number, not as a character", 4, {0x01, 0, 0, 0}, u"0x00000001 (1)"},
      {"empty string is written", 1, {0, 0}, u""},
      {"no data at all", 3, {}, u"(value not set)"},
      {"binary as hex", 3, {'h', 'i'}, u"68 69"},
  };
  // Enumerated first, and sorting before "(", it stays in front.
  fake.registry.SetString(kKey, u"!first", u"x");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fake.registry.SetValue(kKey, u"", c.type, c.data);
    EXPECT_THAT(Read(), ::testing::ElementsAre(IsRecord(u"!first", u"x", 1u), IsRecord(u"(Default)", c.text, c.type)));
  }
}

TEST_F(ValueReadingTest, ValueThatCannotBeReadIsLeftOut) {
  fake.registry.SetString(kKey, u"lengthy", u"1");
  fake.registry.SetString(kKey, u"kept", u"2");
  auto key = platform::OpenSubkey(fake.registry, platform::kCurrentUser, u"Software\\Values");
  auto counts = *fake.registry.QueryCounts(key.get());
  // A name longer than the counts said, as one that came since the key was
  // queried, fails to read.
  counts.longestValueName = 4;
  EXPECT_THAT(ReadValues(fake.registry, fake.codePages, key.get(), counts),
              ::testing::ElementsAre(IsRecord(u"(Default)", u"(value not set)", 1u), IsRecord(u"kept", u"2", 1u)));
}

// A walk reads key after key with one reader, whose storage grows to the
// largest key: a later key gets only its own records, texts and room.
TEST_F(ValueReadingTest, OneReaderGivesEachKeyOnlyItsOwn) {
  constexpr std::u16string_view kLarge = u"HKEY_CURRENT_USER\\Software\\Large";
  fake.registry.SetString(kLarge, u"zeta", u"a rather long text");
  fake.registry.SetValue(kLarge, u"\u00e9t\u00e9", 3, std::vector<std::uint8_t>(40, 0xab));
  fake.registry.SetString(kLarge, u"alpha", u"first");
  fake.registry.SetString(kLarge, u"a name of some length", u"x");
  fake.registry.SetString(kKey, u"b", u"y");
  fake.registry.SetString(kKey, u"lengthy", u"left out");
  fake.registry.SetValue(kKey, u"", 1, {'d', 0, 0, 0});
  auto large = platform::OpenSubkey(fake.registry, platform::kCurrentUser, u"Software\\Large");
  auto small = platform::OpenSubkey(fake.registry, platform::kCurrentUser, u"Software\\Values");
  const auto largeCounts = *fake.registry.QueryCounts(large.get());
  auto smallCounts = *fake.registry.QueryCounts(small.get());
  smallCounts.longestValueName = 4;  // "lengthy" no longer fits
  using Fields = std::vector<std::tuple<std::u16string, std::u16string, std::uint32_t>>;
  Fields largeFields;
  for (const RegistryValueRecord& record : ReadValues(fake.registry, fake.codePages, large.get(), largeCounts)) {
    largeFields.emplace_back(record.name, record.text, record.type);
  }
  ASSERT_EQ(largeFields.size(), 5u);

  ValueReader reader(fake.codePages);
  const auto read = [&reader, this](platform::KeyHandle key, const platform::KeyCounts& counts) {
    const ValueReader::Values values = reader.Read(fake.registry, key, counts);
    Fields list;
    for (std::size_t at = 0; at < values.size(); ++at) {
      std::u16string text;
      reader.AppendText(values[at], text);
      list.emplace_back(values[at].name, text, values[at].type);
    }
    return list;
  };
  EXPECT_EQ(read(large.get(), largeCounts), largeFields);
  EXPECT_EQ(read(small.get(), smallCounts), (Fields{{u"(Default)", u"d", 1u}, {u"b", u"y", 1u}}));
  EXPECT_EQ(read(large.get(), largeCounts), largeFields);
}

}  // namespace
}  // namespace wifi
