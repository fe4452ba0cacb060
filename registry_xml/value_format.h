// Registry value data as the text of the export's "value" attribute, and
// the type names of its "Datatype" attribute.
#pragma once

#include <cstddef>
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
// How a type's text is made. The hex bytes of the binary types and the
// digits of the numbers are ASCII without markup, which goes into a line as
// it stands: a walk puts them there straight from the data.
enum class ValueTextForm { kHexBytes, kNumber, kText };
ValueTextForm ValueTextFormOf(std::uint32_t type);
// The text of a kHexBytes type with a space after each byte, the last
// one's too: three bytes for each, put at `out`; returns their end.
char* PutHexByteText(std::span<const std::uint8_t> data, char* out);
// The text of a kNumber type put at `out`, kMostNumberText bytes at most;
// returns its end.
inline constexpr std::size_t kMostNumberText = 24;
char* PutNumberText(std::uint32_t type, std::span<const std::uint8_t> data, char* out);
// Empty for the types the export has no name for.
std::string_view ValueTypeName(std::uint32_t type);

}  // namespace wifi
