// Lengths of time as --for and --every take them.
#include "host/common/duration_text.h"

#include <gtest/gtest.h>

namespace ulhost {
namespace {

// Two tables hold the parser and the writer to exact milliseconds: the first gives texts to take
// or refuse, the second writes spans and parses the result back.
TEST(DurationText, ReadsANumberAndAUnit) {
  struct Case {
    const char16_t* text;
    long long milliseconds;  // -1: refused
  };
  // A fraction may lack digits on either side of its point, but a unit is required and is lower
  // case. Zero is refused, and so is 0.0001s, a tenth of a millisecond.
  const Case cases[] = {
      {u"500ms", 500},  {u"0.5s", 500}, {u"5m", 300'000}, {u"1h", 3'600'000}, {u"1.25s", 1250},
      {u"100ms", 100},  {u".5s", 500},  {u"2.s", 2000},   {u"", -1},          {u"5", -1},
      {u"ms", -1},      {u"-1s", -1},   {u"1.2.3s", -1},  {u"5 m", -1},       {u"5M", -1},
      {u"0.0001s", -1}, {u"0s", -1},    {u"1e3s", -1},    {u"5ms ", -1},      {u"9999999h", -1},
  };
  for (const Case& c : cases) {
    const auto span = ParseDuration(c.text);
    if (c.milliseconds < 0) {
      EXPECT_FALSE(span) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    } else {
      EXPECT_EQ(span, Span(c.milliseconds)) << c.milliseconds;
    }
  }
}

TEST(DurationText, WritesTheShortestFormThatReadsBack) {
  struct Case {
    long long milliseconds;
    const char* text;
  };
  // These rows expect one decimal at most: 90'000 becomes 1.5m, but 1250 stays 1250ms although the
  // parser also takes 1.25s.
  for (const Case c : {Case{100, "100ms"}, Case{1000, "1s"}, Case{1500, "1.5s"}, Case{1250, "1250ms"},
                       Case{300'000, "5m"}, Case{90'000, "1.5m"}, Case{7'200'000, "2h"}}) {
    EXPECT_EQ(DurationText(Span(c.milliseconds)), c.text);
    // The expected text is ASCII, so widening it unit by unit gives the UTF-16 the parser reads.
    EXPECT_EQ(ParseDuration(std::u16string(c.text, c.text + std::char_traits<char>::length(c.text))),
              Span(c.milliseconds));
  }
}

}  // namespace
}  // namespace ulhost
