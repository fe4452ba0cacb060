// EnumCapabilities and GetProviderInfo: slices of the providers
// configuration file, cut by its literal tags.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/port.h"

namespace wifi {

// The capabilities slice into `buffer`, its length with the zero into
// `length`; nothing without a file, a buffer or the slice's tags.
void CopyCapabilitiesSlice(platform::Files& files, std::u16string_view configPath, char16_t* buffer,
                           std::uint64_t* length);

// The provider's description (the file around its capabilities) into the
// `length` units of `buffer`, cut to fit.
void CopyProviderInfo(platform::Files& files, std::u16string_view configPath, char16_t* buffer, std::uint64_t* length);

}  // namespace wifi
