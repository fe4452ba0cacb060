// The order of a key's values.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "registry_xml/value_order.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

using testing::Narrow;
using testing::Wide;

// The doubles' ANSI code page is Latin-1: a name with a character above
// U+00FF lies outside it.
std::vector<RegistryValueRecord> Records(const std::vector<std::u16string>& names) {
  std::vector<RegistryValueRecord> records;
  for (std::size_t at = 0; at < names.size(); ++at) records.push_back({names[at], Wide(std::to_string(at)), 1});
  return records;
}

std::vector<RegistryValueRecord> Records(const std::vector<std::string>& latin1) {
  std::vector<std::u16string> names;
  for (const auto& name : latin1) names.push_back(Wide(name));
  return Records(names);
}

// The names with the position each had before ordering, so that the order of
// equal names shows too.
std::vector<std::string> Tagged(const std::vector<RegistryValueRecord>& records) {
  std::vector<std::string> tagged;
  for (const auto& record : records) tagged.push_back(Narrow(record.name) + "#" + Narrow(record.text));
  return tagged;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The exchange scan as the order is defined: from the front, exchange a pair
// not led by "(Default)" whose first name sorts after the second, and start
// again; done when a scan ends without an exchange.
void ExchangeScan(std::vector<RegistryValueRecord>& records) {
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (std::size_t at = 0; at + 1 < records.size(); ++at) {
      const std::string first = Lower(Narrow(records[at].name));
      if (first == "(default)") continue;
      const std::string second = Lower(Narrow(records[at + 1].name));
      if (std::lexicographical_compare(second.begin(), second.end(), first.begin(), first.end(), [](char a, char b) {
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
          })) {
        std::swap(records[at], records[at + 1]);
        exchanged = true;
        break;
      }
    }
  }
}

TEST(ValueOrderTest, NamedCases) {
  const struct {
    std::vector<std::u16string> names;
    std::vector<std::u16string> ordered;
  } cases[] = {
      {{u"b", u"A", u"c"}, {u"A", u"b", u"c"}},
      {{u"c", u"(Default)", u"a"}, {u"(Default)", u"a", u"c"}},
      {{u"z", u"!x", u"(Default)", u"$y", u"a"}, {u"!x", u"(Default)", u"$y", u"a", u"z"}},
      {{u"(Default)", u" space", u"B"}, {u"(Default)", u" space", u"B"}},
      {{u"Z", u"_u"}, {u"_u", u"Z"}},  // case is folded to lower case, so "_" sorts before letters
      {{u"ab", u"a", u"AB"}, {u"a", u"ab", u"AB"}},
      {{u"\u00e9", u"z"}, {u"z", u"\u00e9"}},
      // A character outside the code page sorts after every byte in it, and
      // such characters by code point; the rest of the name as before.
      {{u"\u03a9mega", u"\u00ff", u"zulu"}, {u"zulu", u"\u00ff", u"\u03a9mega"}},
      {{u"a\u03a9", u"a\u00e9", u"AB"}, {u"AB", u"a\u00e9", u"a\u03a9"}},
      {{u"x\U0001F600", u"x\u65e5", u"x" + std::u16string(1, char16_t(0xD800))},
       {u"x\u65e5", u"x" + std::u16string(1, char16_t(0xD800)), u"x\U0001F600"}},
      {{u"\u03a9", u"(Default)", u"!"}, {u"(Default)", u"!", u"\u03a9"}},
      // A high surrogate both names share pairs in one and stands alone in
      // the other: the lone one sorts as U+FFFD, before the pair's point.
      {{u"x\U0001F600", u"x" + std::u16string(1, char16_t(0xD83D)) + u"\uFFFE"},
       {u"x" + std::u16string(1, char16_t(0xD83D)) + u"\uFFFE", u"x\U0001F600"}},
      // Lists the scan leaves as they are: every pair in order or led by
      // "(Default)" in any case.
      {{u"A", u"b", u"B", u"c"}, {u"A", u"b", u"B", u"c"}},
      {{u"(default)", u"!", u"b"}, {u"(default)", u"!", u"b"}},
      {{u"a", u"(Default)"}, {u"(Default)", u"a"}},
      {{u"only"}, {u"only"}},
      {{}, {}},
  };
  testing::FakeCodePages codePages;
  for (const auto& c : cases) {
    auto records = Records(c.names);
    OrderValueRecords(records, codePages);
    std::vector<std::u16string> names;
    for (const auto& record : records) names.push_back(record.name);
    EXPECT_EQ(names, c.ordered) << Narrow(c.names.empty() ? u"" : c.names[0]);
  }
}

// Names the code page holds sort by their bytes there, exactly as the
// narrow registry interface gave them.
TEST(ValueOrderTest, SameOrderAsTheExchangeScan) {
  // Names around "(default)": before "(", equal to it in any case, letters of
  // both cases, duplicates and prefixes.
  const std::vector<std::string> pool = {"(Default)", "(DEFAULT)", "(default)x", "!a", "#", "'q", "(", ")",
                                         "a",         "A",         "ab",         "B",  "b", "_",  "~", "\xe9"};
  testing::FakeCodePages codePages;
  std::mt19937 random(20261222);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> names(random() % 9);
    for (auto& name : names) name = pool[random() % pool.size()];
    auto expected = Records(names);
    ExchangeScan(expected);
    auto actual = Records(names);
    OrderValueRecords(actual, codePages);
    ASSERT_EQ(Tagged(actual), Tagged(expected)) << ::testing::PrintToString(names);
  }
}

}  // namespace
}  // namespace wifi
