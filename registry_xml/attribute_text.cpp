#include "registry_xml/attribute_text.h"

#include <algorithm>

#include "base/utf8_text.h"
#include "base/xml_characters.h"

namespace wifi {

namespace {

// Printable ASCII other than the three markup characters: one byte each, as
// it stands. Nearly every registry name and value is made of nothing else.
constexpr bool IsPlain(char16_t unit) {
  return unit >= 0x20 && unit < 0x7F && unit != u'&' && unit != u'"' && unit != u'<';
}

}  // namespace

std::string EscapeAttributeText(std::u16string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  AppendAttributeText(escaped, text);
  return escaped;
}

void AppendAttributeText(std::string& escaped, std::u16string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (IsPlain(text[at])) {
      // The whole run at once rather than a character at a time.
      const std::size_t start = at, end = escaped.size();
      while (at < text.size() && IsPlain(text[at])) ++at;
      escaped.resize(end + (at - start));
      std::transform(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(at),
                     escaped.begin() + static_cast<std::ptrdiff_t>(end),
                     [](char16_t unit) { return static_cast<char>(unit); });
      continue;
    }
    switch (const char32_t point = XmlCharacter(NextCodePoint(text, at))) {
      case u'&':
        escaped += "&amp;";
        break;
      case u'"':
        escaped += "&quot;";
        break;
      case u'<':
        escaped += "&lt;";
        break;
      // A reader makes a raw tab or line end in an attribute a space; as
      // character references they come back as they were.
      case u'\t':
        escaped += "&#9;";
        break;
      case u'\n':
        escaped += "&#10;";
        break;
      case u'\r':
        escaped += "&#13;";
        break;
      default:
        AppendUtf8(escaped, point);
    }
  }
}

std::string MakeIndent(int count) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), ' ') : std::string();
}

}  // namespace wifi
