#include "registry_xml/registry_xml_element.h"

#include <algorithm>
#include <memory>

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

// Most lines fit on the stack, which spares the heap a block per line.
constexpr std::size_t kShortLine = 512;

void RegistryXmlElement::WriteLine(RegistryXmlWriter& writer, std::string_view open, bool withAttributes,
                                   std::string_view close) const {
  const std::string indent = MakeIndent(writer.depth);
  std::size_t size = indent.size() + open.size() + name.size() + close.size() + 2;
  if (withAttributes) {
    for (std::size_t at = 0; at < attributeNames.size(); ++at)
      size += attributeNames[at].size() + attributeValues[at].size() + 4;
  }
  char shortLine[kShortLine];
  std::unique_ptr<char[]> longLine;
  if (size > kShortLine) longLine = std::make_unique_for_overwrite<char[]>(size);
  char* const line = longLine ? longLine.get() : shortLine;
  char* end = line;
  const auto put = [&end](std::string_view text) { end = std::copy(text.begin(), text.end(), end); };
  put(indent);
  put(open);
  put(name);
  if (withAttributes) {
    for (std::size_t at = 0; at < attributeNames.size(); ++at) {
      put(" ");
      put(attributeNames[at]);
      put("=\"");
      put(attributeValues[at]);
      put("\"");
    }
  }
  put(close);
  put("\r\n");
  writer.Write(std::string_view(line, static_cast<std::size_t>(end - line)));
}

void RegistryXmlElement::WriteStartTag(RegistryXmlWriter& writer) const {
  ++writer.depth;
  WriteLine(writer, "<", true, ">");
}

void RegistryXmlElement::WriteEmptyElement(RegistryXmlWriter& writer) const {
  ++writer.depth;
  WriteLine(writer, "<", true, "/>");
  --writer.depth;
}

void RegistryXmlElement::WriteEndTag(RegistryXmlWriter& writer) const {
  WriteLine(writer, "</", false, ">");
  --writer.depth;
}

void RegistryXmlElement::WriteProcessingInstruction(RegistryXmlWriter& writer) const {
  WriteLine(writer, "<?", true, "?>");
}

}  // namespace wifi
