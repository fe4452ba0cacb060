// The wireless software's installation folder, as the machine's key names it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/port.h"

namespace wifi {

// "InstallDir" under HKEY_LOCAL_MACHINE "SOFTWARE\Zelqo\Wireless" as stored,
// whole, and with its environment variables expanded when it is
// REG_EXPAND_SZ; nothing when the key or the value is missing or the value
// is no string.
std::optional<std::u16string> ReadInstallDir(platform::Registry& registry);

// `name` in `folder`, with one separator between them whether or not the
// folder ends with one.
std::u16string InFolder(std::u16string folder, std::u16string_view name);

}  // namespace wifi
