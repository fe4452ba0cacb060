// The report read back with expat: a tree of its elements when it is
// well-formed, else where it stops being so.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulhost {

struct XmlElement {
  std::u16string name;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
  std::u16string text;  // the character data directly inside, joined
  std::list<XmlElement> children;

  const XmlElement* Child(std::u16string_view childName) const;
  std::vector<const XmlElement*> Children(std::u16string_view childName) const;
  // The child's text, empty when there is no such child.
  std::u16string ChildText(std::u16string_view childName) const;
  const std::u16string* Attribute(std::u16string_view attributeName) const;
};

// An element's value as a plain decimal number, or nothing for any other text.
std::optional<long long> Integer(std::u16string_view text);

struct ReportDocument {
  std::optional<XmlElement> root;  // set only when the whole text is well-formed
  std::string problem;             // expat's message otherwise
  std::uint64_t line = 0;
  std::uint64_t column = 0;
};

// `document` is the UTF-8 text as written to report.xml, declaration included,
// so a line number points into that file.
ReportDocument ReadReportDocument(std::string_view document);

// Why the document is not well-formed and where in report.xml, its column
// counted from 1 as an editor shows it.
std::string ProblemAndPlace(const ReportDocument& document);

}  // namespace ulhost
