// Taking the adapter list from the adapter library, once per provider.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/owners.h"
#include "platform/port.h"

namespace wifi {

// The library's list, copied: its count as the library claims it, then the
// records that lay wholly in readable memory when it was taken, at most 20.
// The library may free or rebuild its list at any later call, so nothing
// reads the library's own. When the list cannot be had, nothing, and the
// reason appended to `errors`; a list cut short by unreadable memory (or a
// count beyond the 20 records asked for) adds its truncation to `errors`.
std::optional<std::vector<std::uint8_t>> TakeAdapterList(const platform::LoadedLibrary& library,
                                                         platform::Memory& memory, std::vector<std::u16string>& errors);

}  // namespace wifi
