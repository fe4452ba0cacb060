// Registry text made fit for the export's attributes: markup characters as
// entities, tab and line ends as character references, characters XML
// cannot carry as U+FFFD, all in UTF-8; and the line indentation.
#pragma once

#include <string>
#include <string_view>

namespace wifi {

// "&", the double quote and "<" become entities, tab, LF and CR "&#9;",
// "&#10;" and "&#13;", so that a reader gets every character back.
std::string EscapeAttributeText(std::u16string_view text);
// The same, appended to `out`, so that a walk can keep one buffer for all.
void AppendAttributeText(std::string& out, std::u16string_view text);
std::string MakeIndent(int count);

}  // namespace wifi
