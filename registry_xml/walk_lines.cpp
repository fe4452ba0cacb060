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

constexpr std::size_t kHexSlice = 4096;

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

void PutValueLine(RegistryXmlWriter& writer, std::u16string_view name, std::uint32_t type,
                  std::span<const std::uint8_t> data, std::u16string_view text) {
  if (!writer.BeginLine(Indentation(writer.depth + 1))) return;
  writer.Took(PutMarkup(writer.Room(32), "<Registry_Value name=\""));
  writer.PutAttributeText(name);
  writer.Took(PutMarkup(writer.Room(16), "\" value=\""));
  switch (ValueTextFormOf(type)) {
    case ValueTextForm::kHexBytes:
      // A few thousand bytes at a time, so that a large binary never asks
      // for three times its size at once.
      for (std::size_t at = 0; at < data.size(); at += kHexSlice) {
        const std::span<const std::uint8_t> slice = data.subspan(at, std::min(kHexSlice, data.size() - at));
        char* end = PutHexByteText(slice, writer.Room(slice.size() * 3));
        if (at + slice.size() == data.size()) --end;  // the last byte's space
        writer.Took(end);
      }
      break;
    case ValueTextForm::kNumber:
      writer.Took(PutNumberText(type, data, writer.Room(kMostNumberText)));
      break;
    case ValueTextForm::kText:
      writer.PutAttributeText(text);
  }
  char* out = writer.Room(kMostValueEnd);
  // The type names are fixed ASCII texts without markup characters.
  if (type != 0) {
    out = PutMarkup(out, "\" Datatype=\"");
    const std::string_view typeName = ValueTypeName(type);
    out = std::copy(typeName.begin(), typeName.end(), out);
  }
  writer.Took(PutMarkup(out, "\"/>"));
  writer.EndLine();
}

}  // namespace wifi
