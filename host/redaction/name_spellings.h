// The spellings a learned value is looked for in, and the names a collected
// file teaches.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/redaction/unicode_text.h"

namespace ulhost {

// Too weak to look for in free text: shorter than three characters, or
// without a letter (only digits, spaces and punctuation).
bool IsWeakName(std::u16string_view name, const std::function<bool(char16_t)>& isLetterOrDigit);

// Spellings written one after another into one buffer, each kept once, in
// the order first written: thousands of names' spellings are made with no
// heap block for each.
class SpellingList {
 public:
  void clear() {
    units_.clear();
    ends_.clear();
  }
  std::size_t size() const { return ends_.size(); }
  std::u16string_view operator[](std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::u16string_view(units_).substr(start, ends_[i] - start);
  }
  // The spelling being made is written on the end of this; Close() keeps it
  // unless it is empty or kept already.
  std::u16string& Writing() { return units_; }
  void Close();
  void Add(std::u16string_view spelling) {
    units_ += spelling;
    Close();
  }

 private:
  std::u16string units_;
  std::vector<std::size_t> ends_;
};

// A name as the bundle's files may write it: as the report shows it and, when
// those are the bytes of UTF-8 text, as that text; each composed and
// decomposed; each of those as it is, XML- and HTML-escaped, JSON-escaped
// and URL-encoded; and its bytes in hex. Case is the matcher's business.
// `spellings` is cleared first.
void NameSpellings(std::u16string_view name, const UnicodeText& unicode, SpellingList& spellings);

// A MAC address in lower case with ":", "-", ".", " " or "," between its
// bytes or none, without leading zeros, in groups of four and of six.
// `spellings` is cleared first.
void MacSpellings(const std::array<std::uint8_t, 6>& mac, SpellingList& spellings);

// The user names of the profile paths a text names ("C:\Users\NAME\"), but
// the folders that belong to no one; in text, or in bytes that are all ASCII.
std::vector<std::u16string> ProfileNames(std::u16string_view text);
std::vector<std::u16string> ProfileNames(std::string_view ascii);
bool IsSharedProfile(std::u16string_view name);

// The registered owner and organisation and the installed programs' owners
// in the registry editor's exports ("RegisteredOwner"="Full Name"); in text,
// or in bytes that are all ASCII.
std::vector<std::u16string> RegisteredOwners(std::u16string_view text);
std::vector<std::u16string> RegisteredOwners(std::string_view ascii);

}  // namespace ulhost
