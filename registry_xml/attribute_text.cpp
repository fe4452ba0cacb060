#include "registry_xml/attribute_text.h"

#include "registry_xml/utf8_text.h"

namespace wifi {

std::string EscapeAttributeText(platform::CodePages& codePages, std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '"': escaped += "&quot;"; break;
      case '<': escaped += "&lt;"; break;
      default: escaped.push_back(c);
    }
  }
  return AnsiToUtf8(codePages, escaped);
}

std::string AnsiToUtf8(platform::CodePages& codePages, std::string_view text) {
  if (text.empty()) return {};
  auto wide = codePages.AnsiToWide(text);
  if (!wide) return std::string(text);
  return Utf16ToUtf8(*wide);
}

std::string MakeIndent(int count) { return count > 0 ? std::string(static_cast<std::size_t>(count), ' ') : std::string(); }

}  // namespace wifi
