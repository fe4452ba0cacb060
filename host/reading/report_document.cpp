#include "host/reading/report_document.h"

#include <expat.h>

#include <memory>

namespace ulhost {
namespace {

static_assert(sizeof(XML_Char) == sizeof(char16_t), "expat's 16-bit character build");

// Deeper than any report; past it the tree (and its destruction) would only
// burn stack.
constexpr std::size_t kMaxDepth = 200;

struct Builder {
  XML_Parser parser;
  std::optional<XmlElement> root;
  std::vector<XmlElement*> open;
  bool tooDeep = false;
};

const char16_t* U16(const XML_Char* text) { return reinterpret_cast<const char16_t*>(text); }

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& builder = *static_cast<Builder*>(data);
  if (builder.open.size() >= kMaxDepth) {
    builder.tooDeep = true;
    XML_StopParser(builder.parser, XML_FALSE);
    return;
  }
  XmlElement* element = nullptr;
  if (builder.open.empty()) {
    builder.root.emplace();
    element = &*builder.root;
  } else {
    element = &builder.open.back()->children.emplace_back();
  }
  element->name = U16(name);
  for (const XML_Char** attribute = attributes; attribute[0] != nullptr; attribute += 2) {
    element->attributes.emplace_back(U16(attribute[0]), U16(attribute[1]));
  }
  builder.open.push_back(element);
}

void XMLCALL OnEnd(void* data, const XML_Char*) { static_cast<Builder*>(data)->open.pop_back(); }

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
  auto& builder = *static_cast<Builder*>(data);
  if (!builder.open.empty() && length > 0) builder.open.back()->text.append(U16(text), length);
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

const XmlElement* XmlElement::Child(std::u16string_view childName) const {
  for (const XmlElement& child : children) {
    if (child.name == childName) return &child;
  }
  return nullptr;
}

std::vector<const XmlElement*> XmlElement::Children(std::u16string_view childName) const {
  std::vector<const XmlElement*> found;
  for (const XmlElement& child : children) {
    if (child.name == childName) found.push_back(&child);
  }
  return found;
}

std::u16string XmlElement::ChildText(std::u16string_view childName) const {
  const XmlElement* child = Child(childName);
  return child ? child->text : std::u16string();
}

const std::u16string* XmlElement::Attribute(std::u16string_view attributeName) const {
  for (const auto& [name, value] : attributes) {
    if (name == attributeName) return &value;
  }
  return nullptr;
}

std::optional<long long> Integer(std::u16string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (negative) ++i;
  if (i == text.size() || text.size() - i > 18) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + (text[i] - u'0');
  }
  return negative ? -value : value;
}

ReportDocument ReadReportDocument(std::string_view document) {
  ReportDocument result;
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (!parser) {
    result.problem = "the XML parser could not be created";
    return result;
  }
  Builder builder{parser.get(), std::nullopt, {}, false};
  XML_SetUserData(parser.get(), &builder);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser.get(), OnText);
  const bool parsed =
      XML_Parse(parser.get(), document.data(), static_cast<int>(document.size()), XML_TRUE) == XML_STATUS_OK;
  if (parsed) {
    result.root = std::move(builder.root);
    return result;
  }
  result.problem = builder.tooDeep ? "elements nested too deeply" : XML_ErrorString(XML_GetErrorCode(parser.get()));
  result.line = XML_GetCurrentLineNumber(parser.get());
  result.column = XML_GetCurrentColumnNumber(parser.get());
  return result;
}

std::string ProblemAndPlace(const ReportDocument& document) {
  return document.problem + " at line " + std::to_string(document.line) + ", column " +
         std::to_string(document.column + 1) + " of report.xml";
}

}  // namespace ulhost
