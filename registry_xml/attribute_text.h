// Registry text made fit for the export's attributes: markup characters as
// entities, the ANSI code page turned into UTF-8, and the line indentation.
#pragma once

#include <string>
#include <string_view>

#include "platform/port.h"

namespace wifi {

// Only "&", the double quote and "<" are replaced; the result is UTF-8.
std::string EscapeAttributeText(platform::CodePages& codePages, std::string_view text);
// The text unchanged when the code page conversion fails.
std::string AnsiToUtf8(platform::CodePages& codePages, std::string_view text);
std::string MakeIndent(int count);

}  // namespace wifi
