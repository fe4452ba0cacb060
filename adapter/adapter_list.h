// Taking the adapter list from the adapter library, once per provider.
#pragma once

#include <string>
#include <vector>

#include "adapter/adapter_context.h"

namespace wifi {

// The library's list; when it cannot be had, an empty span and the reason
// appended to `errors`.
AdapterListSpan TakeAdapterList(const platform::LoadedLibrary& library, platform::Memory& memory,
                                std::vector<std::u16string>& errors);

}  // namespace wifi
