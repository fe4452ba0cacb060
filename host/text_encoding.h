// The host's text crosses between the provider's UTF-16 and the UTF-8 of its
// files, pages and console lines.
#pragma once

#include <string>
#include <string_view>

namespace ulhost {

// Unpaired surrogates and malformed bytes become U+FFFD, so text from the
// air or from a damaged report can always be written out.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace ulhost
