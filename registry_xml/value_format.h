// Registry value data as the text of the export's "value" attribute, and
// the type names of its "Datatype" attribute.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/port.h"

namespace wifi {

// `data` as the registry's wide interface gives it: string types in UTF-16.
// Reads nothing beyond it. Numbers shorter than their type take the missing
// bytes as zero.
std::u16string FormatValueData(platform::CodePages& codePages, std::uint32_t type, std::span<const std::uint8_t> data);
// The same text appended to `text`, so that a walk can keep one string's
// storage for every value.
void AppendValueData(platform::CodePages& codePages, std::uint32_t type, std::span<const std::uint8_t> data,
                     std::u16string& text);
// Empty for the types the export has no name for.
std::string_view ValueTypeName(std::uint32_t type);

}  // namespace wifi
