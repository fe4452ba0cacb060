#include "host/html/html_parts.h"

#include <algorithm>

#include "host/common/markup.h"

namespace ulhost::html {
namespace {

bool HasAny(const Fields& fields) {
  return std::any_of(fields.begin(), fields.end(), [](const auto& field) { return !field.second.empty(); });
}

}  // namespace

std::string H(std::u16string_view text) { return EscapeHtml(text); }
std::string Number(long long value) { return std::to_string(value); }

const XmlElement* Path(const XmlElement* element, std::initializer_list<std::u16string_view> names) {
  for (const std::u16string_view name : names) {
    if (element == nullptr) return nullptr;
    element = element->Child(name);
  }
  return element;
}

std::u16string TextAt(const XmlElement* element, std::initializer_list<std::u16string_view> names) {
  const XmlElement* found = Path(element, names);
  return found ? found->text : std::u16string();
}

void DefinitionList(std::string& out, const Fields& fields) {
  out += "<dl>";
  for (const auto& [label, value] : fields) {
    if (value.empty()) continue;
    out += "<dt>" + EscapeHtml(std::string_view(label)) + "</dt><dd>" + H(value) + "</dd>";
  }
  out += "</dl>";
}

void Panel(std::string& out, const char* title, const Fields& fields) {
  if (!HasAny(fields)) return;
  out += "<div class=\"panel\"><h3>";
  out += title;
  out += "</h3>";
  DefinitionList(out, fields);
  out += "</div>";
}

std::string Badge(bool good, const std::string& text) {
  return std::string("<span class=\"badge ") + (good ? "good" : "bad") + "\">" + text + "</span>";
}

// A failed library call leaves an empty error element in its section.
bool HasError(const XmlElement* section) { return section != nullptr && section->Child(u"UL_ERROR"); }

}  // namespace ulhost::html
