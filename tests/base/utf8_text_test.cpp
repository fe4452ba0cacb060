// UTF-16 to UTF-8 and back: every length of sequence, and what becomes of
// text that is not well-formed.
#include "base/utf8_text.h"

#include <gtest/gtest.h>

namespace wifi {
namespace {

TEST(Utf8TextTest, CodePointsAndSurrogates) {
  const struct {
    std::u16string text;
    std::string utf8;
  } cases[] = {
      {u"A", "A"},
      {u"\u00e9", "\xc3\xa9"},
      {u"\u20ac", "\xe2\x82\xac"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},
      {std::u16string(1, char16_t(0xD800)) + u"x", "\xef\xbf\xbdx"},
      {u"x" + std::u16string(1, char16_t(0xDC00)), "x\xef\xbf\xbd"},
      // Runs of ASCII between the rest, each kept in its place.
      {u"ab\u00e9cd\U0001F600ef",
       "ab\xc3\xa9"
       "cd\xf0\x9f\x98\x80"
       "ef"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.text), c.utf8);
}

TEST(Utf8TextTest, ReadsUtf8StrictlyOrWithReplacements) {
  const std::u16string replacement(1, char16_t(0xFFFD));
  const struct {
    std::string utf8;
    std::optional<std::u16string> strict;
    std::u16string lenient;
  } cases[] = {
      {"", u"", u""},
      {"A\xc3\xa9\xe2\x82\xac", u"A\u00e9\u20ac", u"A\u00e9\u20ac"},
      {"\xf0\x9f\x98\x80", u"\U0001F600", u"\U0001F600"},
      // A lone continuation byte, a lead byte cut short by the end or by
      // another character, a byte that never begins a sequence.
      {"a\x80"
       "b",
       std::nullopt, u"a" + replacement + u"b"},
      {"a\xe2\x82", std::nullopt, u"a" + replacement},
      {"\xe2\x82x", std::nullopt, replacement + u"x"},
      {"\xff", std::nullopt, replacement},
      // An overlong form, an encoded surrogate and a point past U+10FFFF.
      {"\xc0\xaf", std::nullopt, replacement},
      {"\xed\xa0\x80", std::nullopt, replacement},
      {"\xf4\x90\x80\x80", std::nullopt, replacement},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(DecodeUtf8(c.utf8), c.strict);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.lenient);
  }
}

}  // namespace
}  // namespace wifi
