// Registry text made fit for the export's attributes: markup characters as
// entities, tab and line ends as character references, characters XML
// cannot carry as U+FFFD, all in UTF-8; and the line indentation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wifi {

// "&", the double quote and "<" become entities, tab, LF and CR "&#9;",
// "&#10;" and "&#13;", so that a reader gets every character back.
std::string EscapeAttributeText(std::u16string_view text);
// The same for the units of `text` from `at` up to `end`, put at `out`,
// which has room for AttributeTextRoom(end - at) bytes: the characters go
// straight into place with no check of room for each. Returns the end of
// what was put; `at` moves past the last character put, which is one unit
// beyond `end` when a surrogate pair starts on its last unit.
char* PutAttributeText(char* out, std::u16string_view text, std::size_t& at, std::size_t end);
// The worst case for that many units: "&quot;" for each, and one unit
// more for a pair that starts on the last (a pair's four bytes come from
// two units).
constexpr std::size_t AttributeTextRoom(std::size_t units) { return (units + 1) * 6; }
std::string MakeIndent(int count);

}  // namespace wifi
