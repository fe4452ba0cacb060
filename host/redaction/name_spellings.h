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

// A name as the bundle's files may write it: as the report shows it and, when
// those are the bytes of UTF-8 text, as that text; each composed and
// decomposed; each of those as it is, XML- and HTML-escaped, JSON-escaped
// and URL-encoded; and its bytes in hex. Case is the matcher's business.
std::vector<std::u16string> NameSpellings(std::u16string_view name, const UnicodeText& unicode);

// A MAC address in lower case with ":", "-", ".", " " or "," between its
// bytes or none, without leading zeros, in groups of four and of six.
std::vector<std::u16string> MacSpellings(const std::array<std::uint8_t, 6>& mac);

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
