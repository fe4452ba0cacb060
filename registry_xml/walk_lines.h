// The walk's key and value lines, byte for byte the lines of the elements
// "Registry_Key" and "Registry_Value" (registry_xml_element.h), put
// together straight in the writer's block: a walk writes several lines per
// key, and building each as an element first and a line of its own next
// copies every text twice more.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "registry_xml/registry_xml_writer.h"

namespace wifi {

// A key's start tag, or its empty-element tag when it has neither values
// nor subkeys; the writer's depth changes as with WriteStartTag and
// WriteEmptyElement.
void PutKeyLine(RegistryXmlWriter& writer, std::u16string_view name, bool hasContent);
// The end tag of the key whose start tag is the last one still open.
void PutKeyEndLine(RegistryXmlWriter& writer);
// A value's empty-element tag, one level below the writer's depth. The
// text of the binary and number types is made straight from `data`
// (value_format.h); the other types' is `text`.
void PutValueLine(RegistryXmlWriter& writer, std::u16string_view name, std::uint32_t type,
                  std::span<const std::uint8_t> data, std::u16string_view text);

}  // namespace wifi
