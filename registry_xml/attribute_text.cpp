#include "registry_xml/attribute_text.h"

#include <algorithm>

#include "registry_xml/utf8_text.h"

namespace wifi {

namespace {
// Every ANSI code page agrees with UTF-8 on ASCII, and nearly all registry
// text is ASCII: it needs no round trip through UTF-16.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
}  // namespace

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
  if (IsAscii(text)) return std::string(text);
  auto wide = codePages.AnsiToWide(text);
  if (!wide) return std::string(text);
  return Utf16ToUtf8(*wide);
}

std::string MakeIndent(int count) { return count > 0 ? std::string(static_cast<std::size_t>(count), ' ') : std::string(); }

}  // namespace wifi
