#include "base/decimal_text.h"

#include <gtest/gtest.h>

namespace wifi {
namespace {

TEST(DecimalToInt, ReadsLeadingNumber) {
  const struct {
    std::u16string_view text;
    std::int32_t expected;
  } cases[] = {
      {u"", 0},
      {u"0", 0},
      {u"1", 1},
      {u"2", 2},
      {u"-1", -1},
      {u"+7", 7},
      {u"  42", 42},
      {u"\t\n 5", 5},
      {u" 7x", 7},
      {u"x7", 0},
      {u"-", 0},
      {u"- 3", 0},
      {u"12abc34", 12},
      {u"007", 7},
      {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},
      {u"99999999999", 2147483647},
      {u"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(DecimalToInt(c.text), c.expected);
  }
}

}  // namespace
}  // namespace wifi
