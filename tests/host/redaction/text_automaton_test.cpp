// The one-pass matcher against the slow reference: patterns that share
// prefixes and suffixes, lie inside one another and repeat.
#include "host/redaction/text_automaton.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/host/redaction/naive_matches.h"

namespace ulhost {
namespace {

std::vector<TextAutomaton::Match> Found(const std::vector<std::u16string>& patterns, std::u16string_view text) {
  TextAutomaton automaton;
  for (std::size_t p = 0; p < patterns.size(); ++p) automaton.Add(patterns[p], static_cast<std::uint32_t>(p));
  automaton.Build();
  std::vector<TextAutomaton::Match> found;
  automaton.Find(text, IdentityFold(), found);
  SortMatches(found);
  return found;
}

std::string Shown(const std::vector<TextAutomaton::Match>& matches) {
  std::string out;
  for (const auto& m : matches)
    out += "[" + std::to_string(m.start) + "," + std::to_string(m.end) + ")#" + std::to_string(m.id) + " ";
  return out;
}

TEST(TextAutomaton, FindsWhatTheSlowSearchFinds) {
  const struct {
    std::vector<std::u16string> patterns;
    std::u16string text;
  } cases[] = {
      {{u"he", u"she", u"his", u"hers"}, u"ushers and his hershe"},
      {{u"a", u"aa", u"aaa"}, u"aaaaa"},
      {{u"abcd", u"bc", u"c", u"bcd"}, u"xabcdabcbcd"},
      {{u"Office", u"Office Guest", u"Guest"}, u"Office Guest Office  Guest"},
      {{u"é", u"\u00e9cole", u"ecole"}, u"l'\u00e9cole ecole"},
      {{u"same", u"same"}, u"the same"},  // one pattern, two ids
      {{u"", u"x"}, u"xx"},               // an empty pattern is not looked for
      {{u"abc"}, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    std::vector<TextAutomaton::Match> expected = NaiveMatches(c.patterns, c.text);
    SortMatches(expected);
    EXPECT_EQ(Shown(Found(c.patterns, c.text)), Shown(expected));
  }
}

TEST(TextAutomaton, RandomPatternsOverASmallAlphabet) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::u16string> patterns(1 + random() % 12);
    for (std::u16string& pattern : patterns) {
      pattern.resize(1 + random() % 5);
      for (char16_t& c : pattern) c = static_cast<char16_t>(u'a' + random() % 3);
    }
    std::u16string text(random() % 60, u'a');
    for (char16_t& c : text) c = static_cast<char16_t>(u'a' + random() % 3);
    std::vector<TextAutomaton::Match> expected = NaiveMatches(patterns, text);
    SortMatches(expected);
    ASSERT_EQ(Shown(Found(patterns, text)), Shown(expected)) << "round " << round;
  }
}

// A long text is passed over a block at a time up to where a pattern may
// open: patterns of ASCII and past it, units past ASCII that fold into it,
// matches at the blocks' and the text's ends.
TEST(TextAutomaton, ALongTextIsSearchedAsTheSlowSearchDoes) {
  std::u16string fold(IdentityFold(), 65536);
  for (char16_t c = u'A'; c <= u'Z'; ++c) fold[c] = static_cast<char16_t>(c + 32);
  fold[0x212A] = u'k';  // the Kelvin sign
  const std::u16string folded = u"abk0:-. \u00e9\uff41", raw = u"abkABK0:-. \u00e9\uff41\u212a\u4e2d";
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::u16string> patterns(1 + random() % 8);
    for (std::u16string& pattern : patterns) {
      pattern.resize((round % 4 == 0 ? 1 : 2) + random() % 4);
      for (char16_t& c : pattern) c = folded[random() % folded.size()];
    }
    std::u16string text(256 + random() % 700, u' ');
    for (char16_t& c : text) c = raw[random() % raw.size()];
    std::u16string textFolded = text;
    for (char16_t& c : textFolded) c = fold[c];
    TextAutomaton automaton;
    for (std::size_t p = 0; p < patterns.size(); ++p) automaton.Add(patterns[p], static_cast<std::uint32_t>(p));
    automaton.Build();
    std::vector<TextAutomaton::Match> found, expected = NaiveMatches(patterns, textFolded);
    automaton.Find(text, fold.data(), found);
    SortMatches(found);
    SortMatches(expected);
    ASSERT_EQ(Shown(found), Shown(expected)) << "round " << round;
  }
}

// Enough patterns that the groups sharing a prefix are sorted a byte of
// their units at a time, with units whose high bytes differ too.
TEST(TextAutomaton, ManyPatternsSharingPrefixes) {
  const std::u16string units = u"ab\u00e9\u0101\u4e2d\uff41";
  std::mt19937 random(3);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::u16string> patterns(200 + random() % 400);
    for (std::u16string& pattern : patterns) {
      pattern.resize(1 + random() % 6);
      for (char16_t& c : pattern) c = units[random() % units.size()];
    }
    std::u16string text(300 + random() % 1000, u' ');
    for (char16_t& c : text) c = units[random() % units.size()];
    std::vector<TextAutomaton::Match> expected = NaiveMatches(patterns, text);
    SortMatches(expected);
    ASSERT_EQ(Shown(Found(patterns, text)), Shown(expected)) << "round " << round;
  }
}

// The ids of one pattern come in the order they were added, each once,
// before those of the patterns that end it.
TEST(TextAutomaton, APatternsIdsComeInTheOrderTheyWereAdded) {
  TextAutomaton automaton;
  automaton.Add(u"net", 5);
  automaton.Add(u"office", 1);
  automaton.Add(u"net", 2);
  automaton.Add(u"net", 5);
  automaton.Add(u"et", 9);
  automaton.Build();
  std::vector<TextAutomaton::Match> found;
  automaton.Find(u"a net", IdentityFold(), found);
  EXPECT_EQ(Shown(found), "[2,5)#5 [2,5)#2 [3,5)#9 ");
}

TEST(TextAutomaton, TheFoldMapsTheTextNotThePatterns) {
  std::u16string fold(IdentityFold(), 65536);
  for (char16_t c = u'A'; c <= u'Z'; ++c) fold[c] = static_cast<char16_t>(c + 32);
  TextAutomaton automaton;
  automaton.Add(u"corp", 1);
  automaton.Build();
  std::vector<TextAutomaton::Match> found;
  automaton.Find(u"CoRp corp CORPS", fold.data(), found);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[2].start, 10u);
  EXPECT_EQ(automaton.longest(), 4u);
}

}  // namespace
}  // namespace ulhost
