// Everything one `ulhost report` learnt, for the summary and the HTML view.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/files/bundle_files.h"
#include "host/findings/findings.h"
#include "host/machine/machine_identity.h"
#include "host/reading/report_document.h"
#include "host/reading/report_facts.h"

namespace ulhost {

// What a redacted bundle says about its redaction: kinds and counts, never
// a value.
struct RedactionNote {
  struct Kind {
    std::string_view name;  // "MAC addresses and BSSIDs"
    std::size_t values = 0;
    std::size_t places = 0;
  };
  std::vector<Kind> kinds;  // those found, in the rules' order
  bool keyFromFile = false;
  std::size_t leftOut = 0;  // files that are not text
};

struct BundleRun {
  std::u16string providerName;
  std::u16string providerPath;
  std::string providerVersion;  // the DLL's file version; empty without one
  // What ties the bundle to its machine and build: a new random id, when
  // it was collected in the machine's time, the machine, and the adapter
  // library the provider loaded (found among the process's modules after
  // the report).
  std::string bundleId;
  LocalMoment collected;
  MachineIdentity machine;
  FileIdentity adapterLibrary;
  double seconds = 0;
  int calls = 0;
  bool haveReport = false;
  std::u16string report;
  ReportDocument document;
  ReportFacts facts;
  std::vector<BundleFile> files;
  std::vector<Finding> findings;
  std::optional<RedactionNote> redaction;  // set for a redacted bundle
  // An earlier watch put into the bundle (report --with-watch): its folder
  // and its files' names in the bundle, "watch/watch.html".
  std::u16string watchSource;
  std::vector<std::u16string> watchFiles;
  std::string failure;  // why the bundle is incomplete; empty when it is not
};

std::string SummaryText(const BundleRun& run, const std::filesystem::path& folder);

}  // namespace ulhost
