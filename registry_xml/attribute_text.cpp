#include "registry_xml/attribute_text.h"

#include "base/utf8_text.h"
#include "base/xml_characters.h"

namespace wifi {

std::string EscapeAttributeText(std::u16string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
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
  return escaped;
}

std::string MakeIndent(int count) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), ' ') : std::string();
}

}  // namespace wifi
