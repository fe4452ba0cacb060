// Registry value data as the text of the export's "value" attribute, and
// the type names of its "Datatype" attribute. All texts are in the ANSI
// code page.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/port.h"

namespace wifi {

// Reads nothing beyond `data`. Numbers shorter than their type take the
// missing bytes as zero.
std::string FormatValueData(platform::CodePages& codePages, std::uint32_t type,
                            std::span<const std::uint8_t> data);
// Empty for the types the export has no name for.
std::string ValueTypeName(std::uint32_t type);

}  // namespace wifi
