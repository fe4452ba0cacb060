#include "host/bundle/bundle_run.h"

#include <cstdio>

#include "base/utf8_text.h"
#include "wifi_version.h"

namespace ulhost {
namespace {

std::string Line(const char* label, const std::string& value) {
  char padded[24];
  std::snprintf(padded, sizeof padded, "%-15s", label);
  return padded + value + "\n";
}

// What is wrong comes first, each finding with what it stands on.
std::string FindingLines(const std::vector<Finding>& findings) {
  if (findings.empty()) return Line("Findings:", "none: nothing in the report points to a problem");
  std::size_t serious = 0;
  for (const Finding& finding : findings) serious += finding.severity == Severity::Serious ? 1 : 0;
  std::string out = Line("Findings:", std::to_string(findings.size()) + " (" + std::to_string(serious) + " serious, " +
                                          std::to_string(findings.size() - serious) + " warning" +
                                          (findings.size() - serious == 1 ? "" : "s") + ")");
  for (const Finding& finding : findings) {
    out += "  [" + std::string(SeverityName(finding.severity)) + "] " +
           (finding.adapter ? wifi::Utf16ToUtf8(finding.adapterTitle) + ": " : std::string()) +
           std::string(finding.message) + "\n      evidence: " + finding.evidence + "\n";
    for (const Consequence& consequence : finding.consequences) {
      out += "      and so: " + std::string(consequence.message) + " (" + consequence.evidence + ")\n";
    }
    if (!finding.next.empty()) out += "      check next: " + std::string(finding.next) + "\n";
  }
  return out;
}

std::string Or(const std::string& text, const char* otherwise) { return text.empty() ? otherwise : text; }

std::string Uptime(double seconds) {
  const auto whole = static_cast<long long>(seconds);
  char text[48];
  std::snprintf(text, sizeof text, "%lld d %02lld:%02lld:%02lld", whole / 86400, whole / 3600 % 24, whole / 60 % 60,
                whole % 60);
  return text;
}

// Which bundle, machine and build: enough to tie the bundle to them.
std::string IdentityLines(const BundleRun& run) {
  const MachineIdentity& machine = run.machine;
  const std::string hardware = MachineText(machine);
  std::string windows = machine.windowsVersion.empty() ? "unknown" : machine.windowsVersion;
  std::string out = Line("Bundle id:", Or(run.bundleId, "none"));
  out += Line("Collected at:", run.collected.shown + " (" + Or(machine.timeZone, "time zone unknown") + ")");
  out += Line("Machine:", hardware + "; Windows " + windows + "; up " + Uptime(machine.uptimeSeconds));
  out += Line("Provider:", wifi::Utf16ToUtf8(run.providerName) + " " + Or(run.providerVersion, "(no version)") + " (" +
                               wifi::Utf16ToUtf8(run.providerPath) + ")");
  out +=
      Line("Adapter API:", run.adapterLibrary.path.empty() ? std::string("not loaded")
                                                           : Or(run.adapterLibrary.fileVersion, "(no version)") + " (" +
                                                                 wifi::Utf16ToUtf8(run.adapterLibrary.path) + ")");
  out += Line("ulhost:", WIFI_VERSION);
  return out;
}

std::string RedactionLines(const RedactionNote& note) {
  std::string kinds;
  for (const RedactionNote::Kind& kind : note.kinds) {
    kinds += (kinds.empty() ? "" : ", ") + std::string(kind.name) + " " + std::to_string(kind.values) + " (" +
             std::to_string(kind.places) + (kind.places == 1 ? " place)" : " places)");
  }
  return Line("Redacted:", kinds.empty() ? "nothing found" : kinds) + "  pseudonym key: " +
         (note.keyFromFile ? "from --redact-key, shared with the bundles made with it"
                           : "random, for this bundle only") +
         "; " + std::to_string(note.leftOut) + " file" + (note.leftOut == 1 ? "" : "s") + " left out as not text\n";
}

}  // namespace

std::string SummaryText(const BundleRun& run, const std::filesystem::path& folder) {
  std::string out = run.failure.empty() ? "Wi-Fi support bundle: complete\n"
                                        : "Wi-Fi support bundle: INCOMPLETE: " + run.failure + "\n";
  out += IdentityLines(run);
  if (run.haveReport) out += FindingLines(run.findings);
  if (run.redaction) out += RedactionLines(*run.redaction);
  char timing[96];
  std::snprintf(timing, sizeof timing, " in %.2f s, %d GenerateReport call%s", run.seconds, run.calls,
                run.calls == 1 ? "" : "s");
  out += Line("Took:", std::string(timing + 4));
  if (!run.haveReport) {
    out += Line("Report:", "none");
  } else if (run.document.root) {
    out += Line("Report:", "well-formed XML, " + std::to_string(run.report.size()) + " characters");
  } else {
    out += Line("Report:", "NOT well-formed XML: " + ProblemAndPlace(run.document) + " (kept as it came)");
  }

  if (run.haveReport) {
    std::string adapters = run.facts.noAdapter ? "none (no adapter list)" : std::to_string(run.facts.adapters.size());
    out += Line("Adapters:", adapters);
    for (std::size_t i = 0; i < run.facts.adapters.size(); ++i) {
      const AdapterFacts& adapter = run.facts.adapters[i];
      out += "  " + std::to_string(i + 1) + ". " + wifi::Utf16ToUtf8(adapter.name) +
             (adapter.description.empty() ? "" : ": " + wifi::Utf16ToUtf8(adapter.description)) + "\n";
    }
    std::string sections;
    for (const std::u16string& section : run.facts.sections) {
      sections += (sections.empty() ? "" : ", ") + wifi::Utf16ToUtf8(section);
    }
    out += Line("Sections:", sections.empty() ? "none" : sections);
    out += Line("Errors:", run.facts.errors.empty() ? "none" : std::to_string(run.facts.errors.size()));
    for (const ReportError& error : run.facts.errors) {
      out += "  - " + wifi::Utf16ToUtf8(error.where) + ": " + ErrorMessage(error) + "\n";
    }
  }

  std::size_t collected = 0;
  for (const BundleFile& file : run.files) collected += file.collected() ? 1 : 0;
  out += Line("Files:", std::to_string(collected) + " collected, " + std::to_string(run.files.size() - collected) +
                            " not collected");
  for (const BundleFile& file : run.files) {
    if (file.leftOut) {
      out += "  left out: " + wifi::Utf16ToUtf8(file.original) + " (" + file.problem + ")\n";
    } else if (!file.collected()) {
      out += "  not collected: " + wifi::Utf16ToUtf8(file.original) + " (" + file.problem + ")\n";
    } else if (!file.problem.empty()) {
      out += "  " + wifi::Utf16ToUtf8(file.original) + ": " + file.problem + "\n";
    }
  }
  if (!run.watchFiles.empty()) {
    std::string names;
    for (const std::u16string& name : run.watchFiles) names += (names.empty() ? "" : ", ") + wifi::Utf16ToUtf8(name);
    out += Line("Watch:", names + " (from " + wifi::Utf16ToUtf8(run.watchSource) + ")");
  }
  out += Line("Bundle:", wifi::Utf16ToUtf8(folder.u16string()));
  return out;
}

}  // namespace ulhost
