#include "registry_xml/walk_lines.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "registry_xml/value_format.h"

namespace wifi {

namespace {

// Markup of a known length: copied as a few stores, not by a call.
template <std::size_t N>
char* PutMarkup(char* out, const char (&markup)[N]) {
  std::memcpy(out, markup, N - 1);
  return out + N - 1;
}

// The most bytes of markup after a value's text: the type's attribute and
// the tag's end.
constexpr std::size_t kMostValueEnd = 64;

std::size_t Indentation(std::int32_t depth) { return depth > 0 ? static_cast<std::size_t>(depth) : 0; }

}  // namespace

void PutKeyLine(RegistryXmlWriter& writer, std::u16string_view name, bool hasContent) {
  ++writer.depth;
  if (writer.BeginLine(Indentation(writer.depth))) {
    writer.Took(PutMarkup(writer.Room(32), "<Registry_Key name=\""));
    writer.PutAttributeText(name);
    char* const out = writer.Room(8);
    writer.Took(hasContent ? PutMarkup(out, "\">") : PutMarkup(out, "\"/>"));
    writer.EndLine();
  }
  if (!hasContent) --writer.depth;
}

void PutKeyEndLine(RegistryXmlWriter& writer) {
  if (writer.BeginLine(Indentation(writer.depth))) {
    writer.Took(PutMarkup(writer.Room(32), "</Registry_Key>"));
    writer.EndLine();
  }
  --writer.depth;
}

void PutValueLine(RegistryXmlWriter& writer, const RegistryValueRecord& record) {
  if (!writer.BeginLine(Indentation(writer.depth + 1))) return;
  writer.Took(PutMarkup(writer.Room(32), "<Registry_Value name=\""));
  writer.PutAttributeText(record.name);
  writer.Took(PutMarkup(writer.Room(16), "\" value=\""));
  writer.PutAttributeText(record.text);
  char* out = writer.Room(kMostValueEnd);
  // The type names are fixed ASCII texts without markup characters.
  if (record.type != 0) {
    out = PutMarkup(out, "\" Datatype=\"");
    const std::string_view type = ValueTypeName(record.type);
    out = std::copy(type.begin(), type.end(), out);
  }
  writer.Took(PutMarkup(out, "\"/>"));
  writer.EndLine();
}

}  // namespace wifi
