// What the rules write as they search a text, kept apart for each lane of
// rules, so that two lanes can search one text at once.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/redaction/text_automaton.h"

namespace ulhost {

class RuleScratch {
 public:
  // A copy of `text` that lasts until the next Clear(), so that a rule's
  // replacements need no string of their own each.
  std::u16string_view Keep(std::u16string_view text);
  // What was kept is written out already.
  void Clear();

  // Buffers reused from call to call.
  std::u16string& Text() { return text_; }
  std::vector<TextAutomaton::Match>& Matches() { return matches_; }
  // Where the learned rule found the report's MAC addresses, by start.
  struct LearnedMac {
    std::size_t start, end;
    std::uint32_t index;  // among the learned MAC addresses
  };
  std::vector<LearnedMac>& LearnedMacs() { return learnedMacs_; }
  // The first few spellings an address was found in and its pseudonym in
  // each, kept as long as the redactor (none moves when more come): by
  // learned MAC address, and by the 48 bits of one the report did not name.
  struct Spelled {
    std::u16string original, spelled;
  };
  struct Ways {
    std::array<Spelled, 4> ways;
    std::size_t count = 0;
  };
  std::deque<Ways>& LearnedSpellings() { return learnedSpellings_; }
  std::unordered_map<std::uint64_t, Ways>& OtherSpellings() { return otherSpellings_; }
  // Places a rule marks in a first pass to look at in a second.
  std::vector<std::size_t>& Marks(std::size_t list) { return marks_[list]; }

 private:
  // Chunks that never grow past what they reserved, in a deque, so that no
  // chunk moves when more are added and the views stay valid.
  std::deque<std::u16string> kept_;
  std::size_t chunk_ = 0;
  std::u16string text_;
  std::vector<TextAutomaton::Match> matches_;
  std::vector<LearnedMac> learnedMacs_;
  std::deque<Ways> learnedSpellings_;
  std::unordered_map<std::uint64_t, Ways> otherSpellings_;
  std::array<std::vector<std::size_t>, 2> marks_;
};

}  // namespace ulhost
