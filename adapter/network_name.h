// Network names arrive as 8-bit texts of unknown encoding; the report
// carries them in CDATA, one UTF-16 character per byte, unless a control
// byte would make the report unreadable.
#pragma once

#include <string>
#include <string_view>

namespace wifi {

class ReportStream;

// False, with "Incorrectly Formatted XML String" in `message`, when the text
// holds a byte from 1 to 31 or 127; bytes of 128 and above pass.
bool IsWellFormedText(std::string_view text, std::u16string& message);

// The "SSID" element: the name in CDATA, or the message in its place.
void WriteNetworkName(ReportStream& report, std::string_view ssid);

}  // namespace wifi
