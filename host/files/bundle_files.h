// The files a report names, copied into the bundle's files/ folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/reading/report_document.h"

namespace ulhost {

// What the provider writes in place of the installation folder it could not
// read from "InstallDir".
inline constexpr std::u16string_view kInstallDirNotFound = u"Tavik Installation Path NOT found";
// The problem of a file named under that marker.
inline constexpr std::string_view kInstallDirMissing = "InstallDir missing";

struct BundleFile {
  bool styleSheet = false;    // "RC_XSLT_TAG" rather than "RC_FILE_TAG"
  bool cleanup = false;       // CLEANUP="1": the provider made it for this report
  std::u16string original;    // the path as the report names it
  std::u16string bundleName;  // under files/, empty unless collected
  std::uintmax_t size = 0;
  bool removed = false;  // the original was deleted after the copy
  std::string problem;   // "missing", "InstallDir missing", or why it could not be copied or removed
  bool leftOut = false;  // not text, so not in a redacted bundle
  bool collected() const { return !bundleName.empty(); }
  // The provider found no installation folder and wrote its marker where
  // the folder belongs: the path names no file, here or anywhere.
  bool withoutInstallDir() const { return original.starts_with(kInstallDirNotFound); }
};

// Only the run of file elements that opens the report counts: that is where
// the provider writes them, and anything later (an adapter's texts, a network
// name) is outside text that must not make the host copy or delete a file.
// An ill-formed report is scanned as text for that run.
std::vector<BundleFile> NamedFiles(const ReportDocument& document, std::u16string_view report);

struct CopyOutcome {
  bool copied;
  bool leftOut;
  std::string problem;
};

// A redacted bundle copies each file through its redaction, and names files
// and paths only as redacted.
class FileRedaction {
 public:
  virtual ~FileRedaction() = default;
  // `advanced` hears of the bytes read as they are.
  virtual CopyOutcome Copy(const std::filesystem::path& source, const std::filesystem::path& target,
                           const std::function<void(std::uintmax_t bytes)>& advanced) = 0;
  virtual std::u16string Text(std::u16string_view text) = 0;
};

// How far collecting is: files done and bytes read, of all there are.
struct CollectProgress {
  std::size_t files = 0;
  std::size_t totalFiles = 0;
  std::uintmax_t bytes = 0;
  std::uintmax_t totalBytes = 0;
};

// Copies each file into `folder` (created) under a name of its own, deletes
// a CLEANUP original only once its copy is complete, and writes index.txt.
// A file left out of a redacted bundle keeps its original. Throws a failure
// HostError when the folder or the index cannot be written. `checkpoint`
// runs before each file: what it throws stops the collection there.
// `progress` hears after each file, and within a redacted one as it is read.
void CollectFiles(std::vector<BundleFile>& files, const std::filesystem::path& folder,
                  FileRedaction* redaction = nullptr, const std::function<void()>& checkpoint = {},
                  const std::function<void(const CollectProgress&)>& progress = {});

}  // namespace ulhost
