#include "registry_xml/registry_xml_element.h"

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
  attributeNames.emplace_back(attributeName);
  attributeValues.emplace_back(value);
}

std::string RegistryXmlElement::Line(std::int32_t depth, std::string_view open, bool withAttributes,
                                     std::string_view close) const {
  std::string line = MakeIndent(depth);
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
