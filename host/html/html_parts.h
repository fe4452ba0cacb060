// The small pieces report.html is built from. Every text they take from the
// report comes out HTML-escaped.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/reading/report_document.h"

namespace ulhost::html {

// Label and value; an empty value leaves its row out.
using Fields = std::vector<std::pair<std::string, std::u16string>>;

std::string H(std::u16string_view text);
std::string Number(long long value);

const XmlElement* Path(const XmlElement* element, std::initializer_list<std::u16string_view> names);
std::u16string TextAt(const XmlElement* element, std::initializer_list<std::u16string_view> names);
bool HasError(const XmlElement* section);

void DefinitionList(std::string& out, const Fields& fields);
// Nothing at all when every value is empty.
void Panel(std::string& out, const char* title, const Fields& fields);
std::string Badge(bool good, const std::string& text);

}  // namespace ulhost::html
