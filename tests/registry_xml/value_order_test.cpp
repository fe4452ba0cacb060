// The order of a key's values.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "registry_xml/value_order.h"

namespace wifi {
namespace {

std::vector<RegistryValueRecord> Records(const std::vector<std::string>& names) {
  std::vector<RegistryValueRecord> records;
  for (std::size_t at = 0; at < names.size(); ++at) records.push_back({names[at], std::to_string(at), 1});
  return records;
}

// The names with the position each had before ordering, so that the order of
// equal names shows too.
std::vector<std::string> Tagged(const std::vector<RegistryValueRecord>& records) {
  std::vector<std::string> tagged;
  for (const auto& record : records) tagged.push_back(record.name + "#" + record.text);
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
      const std::string first = Lower(records[at].name);
      if (first == "(default)") continue;
      const std::string second = Lower(records[at + 1].name);
      if (std::lexicographical_compare(second.begin(), second.end(), first.begin(), first.end(),
                                       [](char a, char b) {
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
    std::vector<std::string> names;
    std::vector<std::string> ordered;
  } cases[] = {
      {{"b", "A", "c"}, {"A", "b", "c"}},
      {{"c", "(Default)", "a"}, {"(Default)", "a", "c"}},
      {{"z", "!x", "(Default)", "$y", "a"}, {"!x", "(Default)", "$y", "a", "z"}},
      {{"(Default)", " space", "B"}, {"(Default)", " space", "B"}},
      {{"Z", "_u"}, {"_u", "Z"}},  // case is folded to lower case, so "_" sorts before letters
      {{"ab", "a", "AB"}, {"a", "ab", "AB"}},
      {{"\xe9", "z"}, {"z", "\xe9"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    auto records = Records(c.names);
    OrderValueRecords(records);
    std::vector<std::string> names;
    for (const auto& record : records) names.push_back(record.name);
    EXPECT_EQ(names, c.ordered) << ::testing::PrintToString(c.names);
  }
}

TEST(ValueOrderTest, SameOrderAsTheExchangeScan) {
  // Names around "(default)": before "(", equal to it in any case, letters of
  // both cases, duplicates and prefixes.
  const std::vector<std::string> pool = {"(Default)", "(DEFAULT)", "(default)x", "!a", "#", "'q", "(", ")",
                                         "a",         "A",         "ab",         "B",  "b", "_", "~", "\xe9"};
  std::mt19937 random(20261222);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> names(random() % 9);
    for (auto& name : names) name = pool[random() % pool.size()];
    auto expected = Records(names);
    ExchangeScan(expected);
    auto actual = Records(names);
    OrderValueRecords(actual);
    ASSERT_EQ(Tagged(actual), Tagged(expected)) << ::testing::PrintToString(names);
  }
}

}  // namespace
}  // namespace wifi
