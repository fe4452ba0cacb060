#include "registry_xml/registry_xml_element.h"

#include <algorithm>

#include "registry_xml/attribute_text.h"
#include "registry_xml/registry_xml_writer.h"

namespace wifi {

void RegistryXmlElement::SetAttribute(std::string_view attributeName, std::string_view value) {
  for (std::size_t at = 0; at < attributeNames.size(); ++at) {
    if (attributeNames[at] == attributeName) {
      attributeValues[at] = value;
      return;
    }
  }
  // Room for the three attributes of a value element at once.
  if (attributeNames.empty()) {
    attributeNames.reserve(3);
    attributeValues.reserve(3);
  }
  attributeNames.emplace_back(attributeName);
  attributeValues.emplace_back(value);
}

std::string RegistryXmlElement::Line(std::int32_t depth, std::string_view open, bool withAttributes,
                                     std::string_view close) const {
  std::size_t size = static_cast<std::size_t>(std::max(depth, 0)) + open.size() + name.size() + close.size() + 2;
  if (withAttributes) {
    for (std::size_t at = 0; at < attributeNames.size(); ++at)
      size += attributeNames[at].size() + attributeValues[at].size() + 4;
  }
  std::string line;
  line.reserve(size);
  line += MakeIndent(depth);
  line += open;
  line += name;
  if (withAttributes) {
    for (std::size_t at = 0; at < attributeNames.size(); ++at) {
      line += ' ';
      line += attributeNames[at];
      line += "=\"";
      line += attributeValues[at];
      line += '"';
    }
  }
  line += close;
  line += "\r\n";
  return line;
}

void RegistryXmlElement::WriteStartTag(RegistryXmlWriter& writer) const {
  ++writer.depth;
  writer.Write(Line(writer.depth, "<", true, ">"));
}

void RegistryXmlElement::WriteEmptyElement(RegistryXmlWriter& writer) const {
  ++writer.depth;
  writer.Write(Line(writer.depth, "<", true, "/>"));
  --writer.depth;
}

void RegistryXmlElement::WriteEndTag(RegistryXmlWriter& writer) const {
  writer.Write(Line(writer.depth, "</", false, ">"));
  --writer.depth;
}

void RegistryXmlElement::WriteProcessingInstruction(RegistryXmlWriter& writer) const {
  writer.Write(Line(writer.depth, "<?", true, "?>"));
}

}  // namespace wifi
