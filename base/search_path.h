// A search path's folders (PATH), and which of them stand on their own: a
// relative one means a different folder wherever the current directory is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wifi {

// "C:\..." or "\\server\...": a folder that does not depend on the current
// directory or the current drive's.
bool IsAbsoluteFolder(std::u16string_view folder);

// The entries separated by ";", each without the quotes it may be written
// in; empty entries are left out.
std::vector<std::u16string> SearchPathEntries(std::u16string_view path);

}  // namespace wifi
