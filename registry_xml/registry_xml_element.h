// One tag of the registry export in memory, and the four ways of writing it
// as a line. Attribute values arrive escaped and UTF-8 encoded and are
// written byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wifi {

class RegistryXmlWriter;

class RegistryXmlElement {
 public:
  explicit RegistryXmlElement(std::string name) : name(std::move(name)) {}

  // An existing attribute of exactly that name keeps its place.
  void SetAttribute(std::string_view attributeName, std::string_view value);

  void WriteStartTag(RegistryXmlWriter& writer) const;
  void WriteEmptyElement(RegistryXmlWriter& writer) const;
  // Never carries the attributes.
  void WriteEndTag(RegistryXmlWriter& writer) const;
  void WriteProcessingInstruction(RegistryXmlWriter& writer) const;

 private:
  // One line at the writer's depth, handed to its Write.
  void WriteLine(RegistryXmlWriter& writer, const char* open, bool withAttributes, const char* close) const;

  std::string name;
  std::vector<std::string> attributeNames;
  std::vector<std::string> attributeValues;
};

}  // namespace wifi
