#include "host/reading/report_facts.h"

#include <algorithm>

#include "base/decimal_text.h"
#include "base/utf8_text.h"
#include "host/reading/section_calls.h"

namespace ulhost {
namespace {

constexpr std::u16string_view kError = u"UL_ERROR";

void AddSection(ReportFacts& facts, const std::u16string& name) {
  if (std::find(facts.sections.begin(), facts.sections.end(), name) == facts.sections.end()) {
    facts.sections.push_back(name);
  }
}

// Each error with where it stands and, directly inside a section, the call
// it stands for.
void CollectErrors(const XmlElement& element, const std::u16string& where, const ReportError& place,
                   ReportFacts& facts) {
  const std::vector<std::string> calls = FailedCalls(element);
  std::size_t failed = 0;
  for (const XmlElement& child : element.children) {
    if (child.name == kError) {
      ReportError error = place;
      error.where = where;
      error.text = child.text;
      if (failed < calls.size()) error.function = calls[failed];
      ++failed;
      facts.errors.push_back(std::move(error));
    } else {
      ReportError inner = place;
      if (inner.adapter && inner.section.empty()) inner.section = child.name;
      CollectErrors(child, where + u" / " + child.name, inner, facts);
    }
  }
}

}  // namespace

std::u16string IdentityText(const XmlElement& adapter, std::u16string_view name) {
  const XmlElement* info = adapter.Child(u"AdapterInfo");
  const std::u16string inside = info ? info->ChildText(name) : std::u16string();
  return inside.empty() ? adapter.ChildText(name) : inside;
}

std::u16string AdapterTitle(const XmlElement& adapter, std::size_t index) {
  std::u16string name = IdentityText(adapter, u"AdapterName");
  if (!name.empty()) return name;
  return u"Adapter " + wifi::UnsignedDecimal(index + 1);
}

std::string ErrorMessage(const ReportError& error) {
  if (!error.text.empty()) return wifi::Utf16ToUtf8(error.text);
  return error.function.empty() ? "a call of the adapter library failed" : error.function + " failed";
}

ReportFacts ReadFacts(const XmlElement& root) {
  ReportFacts facts;
  for (const XmlElement& child : root.children) {
    if (child.name == u"Adapter") {
      const std::size_t index = facts.adapters.size();
      facts.adapters.push_back({AdapterTitle(child, index), IdentityText(child, u"AdapterDescription")});
      for (const XmlElement& section : child.children) {
        if (section.name != kError) AddSection(facts, section.name);
      }
      ReportError place;
      place.adapter = index;
      CollectErrors(child, AdapterTitle(child, index), place, facts);
    } else if (child.name == u"NoAdapter") {
      facts.noAdapter = true;
    } else if (child.name == kError) {
      facts.errors.push_back({u"report", child.text, {}, {}, {}});
    } else if (child.name != u"RC_FILE_TAG" && child.name != u"RC_XSLT_TAG") {
      AddSection(facts, child.name);
      CollectErrors(child, child.name, ReportError{}, facts);
    }
  }
  return facts;
}

ReportFacts ReadFactsFromText(std::u16string_view report) {
  ReportFacts facts;
  facts.noAdapter = report.find(u"<NoAdapter/>") != std::u16string_view::npos;
  constexpr std::u16string_view kStart = u"<UL_ERROR>", kEnd = u"</UL_ERROR>";
  for (std::size_t at = report.find(kStart); at != std::u16string_view::npos; at = report.find(kStart, at)) {
    at += kStart.size();
    const std::size_t end = report.find(kEnd, at);
    if (end == std::u16string_view::npos) break;
    facts.errors.push_back({u"report text", std::u16string(report.substr(at, end - at)), {}, {}, {}});
    at = end + kEnd.size();
  }
  return facts;
}

}  // namespace ulhost
