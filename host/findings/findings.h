// What is wrong, first: findings drawn from the facts a bundle carries, each
// with the evidence it stands on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/bundle_files.h"
#include "host/reading/report_document.h"

namespace ulhost {

enum class Severity { Serious, Warning };

// What a finding's cause explains besides: a rule that fired because of it.
struct Consequence {
  std::string_view rule;
  std::string_view message;
  std::string evidence;
};

struct Finding {
  std::string_view rule;  // the rule's name, for machines: "very-weak-signal"
  Severity severity;
  std::string_view message;            // the rule's message, for people
  std::string evidence;                // the facts it stands on, as the report has them
  std::optional<std::size_t> adapter;  // counted from 0; none for the bundle as a whole
  std::u16string adapterTitle;
  std::string_view next;                  // what to check next, in one line
  std::vector<Consequence> consequences;  // the findings it explains, folded under it
};

struct BundleEvidence {
  const ReportDocument& document;
  std::u16string_view report;  // the report text, for the ill-formed case
  const std::vector<BundleFile>& files;
};

// The most serious first; of equal severity, in the order of the rules table
// and of the adapters.
std::vector<Finding> FindFindings(const BundleEvidence& bundle);

std::string_view SeverityName(Severity severity);

}  // namespace ulhost
