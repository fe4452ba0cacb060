// What a support engineer looks for first in a report: its adapters, the
// sections they carry and every error the provider wrote.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/reading/report_document.h"

namespace ulhost {

struct ReportError {
  std::u16string where;                // "report", or the adapter and section it stands in
  std::u16string text;                 // empty for a section whose library call failed
  std::optional<std::size_t> adapter;  // counted from 0; none for the provider's own
  std::u16string section;              // the adapter's section element; empty for the provider's own
  std::string function;                // the library call that failed, "A or B", or empty when unknown
};

struct AdapterFacts {
  std::u16string name;
  std::u16string description;
};

struct ReportFacts {
  std::vector<AdapterFacts> adapters;
  bool noAdapter = false;
  std::vector<std::u16string> sections;  // in order of first appearance
  std::vector<ReportError> errors;
};

ReportFacts ReadFacts(const XmlElement& root);
// What an error says, for people: its text, else which call failed.
std::string ErrorMessage(const ReportError& error);
// An ill-formed report still shows its errors: they are searched as text.
ReportFacts ReadFactsFromText(std::u16string_view report);

// An identity or hardware field: it stands inside "AdapterInfo" when that
// section is on, directly inside "Adapter" otherwise.
std::u16string IdentityText(const XmlElement& adapter, std::u16string_view name);
// "Adapter 1" or the adapter's name when it has one.
std::u16string AdapterTitle(const XmlElement& adapter, std::size_t index);

}  // namespace ulhost
