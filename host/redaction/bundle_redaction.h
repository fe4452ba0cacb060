// report --redact: one redactor for the whole bundle, so that every file
// gives a value the same pseudonym.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "host/bundle/bundle_run.h"
#include "host/files/bundle_files.h"
#include "host/redaction/ansi_code_page.h"
#include "host/redaction/cng_hmac.h"
#include "host/redaction/redaction_options.h"
#include "host/redaction/redactor.h"
#include "host/redaction/text_file.h"
#include "host/redaction/windows_unicode_text.h"

namespace ulhost {

class BundleRedaction final : public FileRedaction {
 public:
  // The key from --redact-key, else a new random one; the user, computer and
  // domain names from the environment.
  explicit BundleRedaction(const RedactionOptions& options);
  BundleRedaction(const BundleRedaction&) = delete;
  BundleRedaction& operator=(const BundleRedaction&) = delete;

  // Learns from the report's typed elements and from every file it names
  // (that can be read as text), before anything is redacted.
  void Learn(std::u16string_view report, const ReportDocument& document, const std::vector<BundleFile>& files);
  // The report's character data, CDATA, attribute values, comments and
  // processing instructions redacted: the markup stays well-formed.
  std::u16string Report(std::u16string_view report);
  std::u16string Text(std::u16string_view text) override;
  CopyOutcome Copy(const std::filesystem::path& source, const std::filesystem::path& target,
                   const std::function<void(std::uintmax_t bytes)>& advanced) override;

  RedactionNote Note(std::size_t leftOut) const;

 private:
  bool keyFromFile_;
  CngHmac hash_;
  AnsiCodePage ansi_;
  WindowsUnicodeText unicode_;
  Redactor redactor_;
  std::map<std::filesystem::path, ExaminedFile> examined_;  // what learning read of each file
};

}  // namespace ulhost
