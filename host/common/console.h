// Standard output and error as UTF-8 text, whether they are a console, a
// file or a pipe.
#pragma once

#include <string_view>

namespace ulhost {

enum class Stream { Out, Error };

void Write(Stream stream, std::string_view utf8);
// A console shows a live status line; a file or a pipe gets plain lines.
bool IsTerminal(Stream stream);

}  // namespace ulhost
