#include "host/redaction/bundle_redaction.h"

#include <windows.h>

#include "base/ascii_case.h"
#include "base/utf8_text.h"
#include "host/redaction/markup_redaction.h"
#include "host/redaction/redaction_rules.h"
#include "platform/owners.h"
#include "platform/win32/win32_port.h"

namespace ulhost {
namespace {

// Read whole, however long: a value cut short or dropped would never be
// learned, and so never redacted.
std::u16string Variable(std::u16string_view name) {
  return wifi::platform::win32::Win32Environment().Variable(name).value_or(u"");
}

std::u16string MachineValue(std::u16string_view name) {
  wifi::platform::win32::Win32Registry registry;
  const wifi::platform::RegistryKey key =
      wifi::platform::OpenKey(registry, wifi::platform::kLocalMachine,
                              u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", KEY_QUERY_VALUE);
  if (!key) return {};
  auto value = registry.ReadText(key.get(), name);
  return value ? std::move(*value) : std::u16string();
}

RedactionEnvironment Environment() {
  return {Variable(u"USERNAME"),      Variable(u"COMPUTERNAME"),
          Variable(u"USERDNSDOMAIN"), Variable(u"USERPROFILE"),
          Variable(u"USERDOMAIN"),    {MachineValue(u"RegisteredOwner"), MachineValue(u"RegisteredOrganization")}};
}

bool IsMarkup(const std::filesystem::path& path) {
  const std::u16string extension = wifi::AsciiLower(path.extension().u16string());
  return extension == u".xml" || extension == u".htm" || extension == u".html";
}

}  // namespace

BundleRedaction::BundleRedaction(const RedactionOptions& options)
    : keyFromFile_(options.keyFile.has_value()),
      hash_(options.keyFile ? CngHmac::WithKeyFile(*options.keyFile) : CngHmac::WithRandomKey()),
      redactor_([this](std::string_view message) { return hash_(message); }, unicode_, Environment()) {}

void BundleRedaction::Learn(std::u16string_view report, const ReportDocument& document,
                            const std::vector<BundleFile>& files) {
  if (document.root) {
    redactor_.Learn(*document.root);
  } else {
    redactor_.LearnFromText(report);
  }
  redactor_.LearnFromFile(report);
  for (const BundleFile& file : files) {
    std::error_code error;
    const std::filesystem::path path(file.original);
    if (!file.original.empty() && !examined_.contains(path) && std::filesystem::is_regular_file(path, error))
      examined_.emplace(path, LearnFromTextFile(path, redactor_, ansi_));
  }
}

std::u16string BundleRedaction::Report(std::u16string_view report) {
  return RedactMarkup(redactor_, report, MarkupKind::Report);
}

std::u16string BundleRedaction::Text(std::u16string_view text) { return redactor_.Redact(text); }

CopyOutcome BundleRedaction::Copy(const std::filesystem::path& source, const std::filesystem::path& target,
                                  const std::function<void(std::uintmax_t bytes)>& advanced) {
  const auto known = examined_.find(source);
  const TextFileResult result =
      RedactTextFile(source, target, redactor_, ansi_, IsMarkup(source) ? TextForm::Markup : TextForm::Plain,
                     known == examined_.end() ? nullptr : &known->second, advanced);
  switch (result.outcome) {
    case TextFileOutcome::Redacted:
      return {true, false, {}};
    case TextFileOutcome::NotText:
      return {false, true, "left out: " + result.detail + ", so it cannot be redacted"};
    case TextFileOutcome::Failed:
      break;
  }
  return {false, false, "not copied: " + result.detail};
}

RedactionNote BundleRedaction::Note(std::size_t leftOut) const {
  RedactionNote note;
  for (std::size_t k = 0; k < kRedactedKinds; ++k) {
    const RedactedCount& count = redactor_.counts()[k];
    if (count.places > 0)
      note.kinds.push_back({RedactedKindName(static_cast<RedactedKind>(k)), count.values, count.places});
  }
  note.keyFromFile = keyFromFile_;
  note.leftOut = leftOut;
  return note;
}

}  // namespace ulhost
