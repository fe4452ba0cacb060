// A key's values read through the narrow interface into ordered records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    auto key = platform::OpenKeyNarrow(fake.registry, platform::kCurrentUser, "Software\\Values");
    EXPECT_TRUE(key);
    auto counts = fake.registry.QueryCounts(key.get());
    EXPECT_TRUE(counts);
    return ReadValues(fake.registry, fake.codePages, key.get(), *counts);
  }

  testing::FakePort fake;
};

MATCHER_P3(IsRecord, name, text, type, "") { return arg.name == name && arg.text == text && arg.type == type; }

TEST_F(ValueReadingTest, KeyWithoutValuesHasOnlyThePlaceholder) {
  EXPECT_THAT(Read(), ::testing::ElementsAre(IsRecord("(Default)", "(value not set)", 1u)));
}

TEST_F(ValueReadingTest, NamedValuesAreFormattedAndOrdered) {
  fake.registry.SetString(kKey, u"b", u"text");
  fake.registry.SetDword(kKey, u"A", 1);
  fake.registry.SetValue(kKey, u"c", 3, {0x00, 0x0a, 0xff});
  EXPECT_THAT(Read(), ::testing::ElementsAre(IsRecord("(Default)", "(value not set)", 1u),
                                             IsRecord("A", "0x00000001 (1)", 4u), IsRecord("b", "text", 1u),
                                             IsRecord("c", "00 0a ff", 3u)));
}

TEST_F(ValueReadingTest, UnnamedValueShowsItsDataAsText) {
  const struct {
    const char* label;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    std::string text;
  } cases[] = {
      {"dword shows its bytes", 4, {0x41, 0, 0, 0}, "A"},
      {"empty string is written", 1, {0, 0}, ""},
      {"no data at all", 3, {}, "(value not set)"},
      {"binary without zero", 3, {'h', 'i'}, "hi"},
  };
  // Enumerated first, and sorting before "(", it stays in front.
  fake.registry.SetString(kKey, u"!first", u"x");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fake.registry.SetValue(kKey, u"", c.type, c.data);
    EXPECT_THAT(Read(), ::testing::ElementsAre(IsRecord("!first", "x", 1u), IsRecord("(Default)", c.text, c.type)));
  }
}

TEST_F(ValueReadingTest, ValueThatCannotBeReadIsLeftOut) {
  fake.registry.SetString(kKey, u"lengthy", u"1");
  fake.registry.SetString(kKey, u"kept", u"2");
  auto key = platform::OpenKeyNarrow(fake.registry, platform::kCurrentUser, "Software\\Values");
  auto counts = *fake.registry.QueryCounts(key.get());
  // A name longer in the code page than its counted characters, as a
  // double-byte code page can make it, fails to read.
  counts.longestValueName = 4;
  EXPECT_THAT(ReadValues(fake.registry, fake.codePages, key.get(), counts),
              ::testing::ElementsAre(IsRecord("(Default)", "(value not set)", 1u), IsRecord("kept", "2", 1u)));
}

}  // namespace
}  // namespace wifi
