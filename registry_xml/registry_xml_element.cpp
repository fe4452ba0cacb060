#include "registry_xml/registry_xml_element.h"

#include <algorithm>
#include <memory>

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

// Most lines fit on the stack, which spares the heap a block per line.
constexpr std::size_t kShortLine = 512;

namespace {

// The markup around the names and values, one or two characters each: put
// character by character, which costs less than a copy call for each.
char* PutMarkup(char* out, const char* markup) {
  while (*markup != 0) *out++ = *markup++;
  return out;
}

char* Put(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

}  // namespace

void RegistryXmlElement::WriteLine(RegistryXmlWriter& writer, const char* open, bool withAttributes,
                                   const char* close) const {
  const std::string_view indent = writer.Indentation();
  std::size_t size =
      indent.size() + std::char_traits<char>::length(open) + name.size() + std::char_traits<char>::length(close) + 2;
  if (withAttributes) {
    for (std::size_t at = 0; at < attributeNames.size(); ++at)
      size += attributeNames[at].size() + attributeValues[at].size() + 4;
  }
  char shortLine[kShortLine];
  std::unique_ptr<char[]> longLine;
  if (size > kShortLine) longLine = std::make_unique_for_overwrite<char[]>(size);
  char* const line = longLine ? longLine.get() : shortLine;
  char* end = Put(line, indent);
  end = PutMarkup(end, open);
  end = Put(end, name);
  if (withAttributes) {
    for (std::size_t at = 0; at < attributeNames.size(); ++at) {
      *end++ = ' ';
      end = Put(end, attributeNames[at]);
      end = PutMarkup(end, "=\"");
      end = Put(end, attributeValues[at]);
      *end++ = '"';
    }
  }
  end = PutMarkup(end, close);
  end = PutMarkup(end, "\r\n");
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
