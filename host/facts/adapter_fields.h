// The facts of one adapter as the bundle shows them, group by group: each
// field once, with its label for the page, its key for report.json and how
// its text reads. report.html and report.json both take them from here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/reading/report_document.h"

namespace ulhost {

enum class FieldKind {
  Text,
  Number,  // a decimal number; anything else reads as no value
  Switch,  // a number read as off (0) or on (anything else)
};

struct FieldSpec {
  std::string_view key;    // report.json
  std::string_view label;  // report.html
  std::u16string_view element;
  FieldKind kind;
};

struct FieldValue {
  const FieldSpec* spec;
  std::u16string text;  // as the report has it; empty when the element is missing
  bool present = false;

  std::optional<long long> number() const;
  std::optional<bool> on() const;
};

using FieldValues = std::vector<FieldValue>;

FieldValues IdentityFields(const XmlElement& adapter);
FieldValues VersionFields(const XmlElement& adapter);
FieldValues ConnectionFields(const XmlElement& adapter);
FieldValues SignalFields(const XmlElement& adapter);
FieldValues ProfileFields(const XmlElement& adapter);
FieldValues TcpipFields(const XmlElement& adapter);
FieldValues AssociationFields(const XmlElement& adapter);
FieldValues CcxFields(const XmlElement& adapter);
// The CCX power levels on offer, as the report writes them ("100.0 mW").
std::vector<std::u16string> CcxPowerLevels(const XmlElement& adapter);

}  // namespace ulhost
