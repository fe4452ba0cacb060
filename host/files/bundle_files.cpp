#include "host/files/bundle_files.h"

#include <algorithm>
#include <fstream>

#include "base/decimal_text.h"
#include "base/utf8_text.h"
#include "host/common/host_error.h"

namespace ulhost {
namespace {

constexpr std::u16string_view kFileTag = u"RC_FILE_TAG";
constexpr std::u16string_view kStyleSheetTag = u"RC_XSLT_TAG";
constexpr std::size_t kMaxNameLength = 80;

std::vector<BundleFile> FromTree(const XmlElement& root) {
  std::vector<BundleFile> files;
  for (const XmlElement& child : root.children) {
    if (child.name != kFileTag && child.name != kStyleSheetTag) break;
    BundleFile file;
    file.styleSheet = child.name == kStyleSheetTag;
    const std::u16string* cleanup = child.Attribute(u"CLEANUP");
    file.cleanup = !file.styleSheet && cleanup != nullptr && *cleanup == u"1";
    file.original = child.text;
    files.push_back(std::move(file));
  }
  return files;
}

// The same run, read from the text in the exact forms the provider writes.
std::vector<BundleFile> FromText(std::u16string_view report) {
  std::vector<BundleFile> files;
  std::size_t at = report.find(u">\n");
  if (!report.starts_with(u"<WiFiProvider>") || at == std::u16string_view::npos) return files;
  at += 2;
  struct Form {
    std::u16string_view start, end;
    bool styleSheet, cleanup;
  };
  static constexpr Form kForms[] = {
      {u"<RC_FILE_TAG>", u"</RC_FILE_TAG>", false, false},
      {u"<RC_FILE_TAG CLEANUP=\"1\">", u"</RC_FILE_TAG>", false, true},
      {u"<RC_XSLT_TAG>", u"</RC_XSLT_TAG>", true, false},
  };
  for (;;) {
    const Form* form = nullptr;
    for (const Form& candidate : kForms) {
      if (report.substr(at).starts_with(candidate.start)) form = &candidate;
    }
    if (form == nullptr) break;
    const std::size_t begin = at + form->start.size();
    const std::size_t end = report.find(form->end, begin);
    if (end == std::u16string_view::npos) break;
    const std::u16string_view path = report.substr(begin, end - begin);
    if (path.find(u'<') != std::u16string_view::npos) break;
    BundleFile file;
    file.styleSheet = form->styleSheet;
    file.cleanup = form->cleanup;
    file.original = std::u16string(path);
    files.push_back(std::move(file));
    at = end + form->end.size();
  }
  return files;
}

// "07-RegOutput_Wireless.txt": the number keeps files of the same name apart,
// and nothing of the original path can climb out of the folder.
std::u16string BundleName(std::size_t index, std::u16string_view original) {
  const std::size_t slash = original.find_last_of(u"\\/");
  std::u16string base(slash == std::u16string_view::npos ? original : original.substr(slash + 1));
  for (char16_t& c : base) {
    if (c < 0x20 || std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos) c = u'_';
  }
  while (!base.empty() && (base.back() == u'.' || base.back() == u' ')) base.pop_back();
  if (base.size() > kMaxNameLength) base.erase(0, base.size() - kMaxNameLength);
  if (base.empty()) base = u"file";
  std::u16string number = wifi::UnsignedDecimal(index + 1);
  if (number.size() < 2) number.insert(0, 1, u'0');
  return number + u"-" + base;
}

void Collect(BundleFile& file, std::size_t index, const std::filesystem::path& folder, FileRedaction* redaction,
             const std::function<void(std::uintmax_t)>& advanced) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (file.withoutInstallDir()) {
    file.problem = kInstallDirMissing;
    return;
  }
  const fs::path source(file.original);
  if (file.original.empty() || !fs::is_regular_file(source, error)) {
    file.problem = "missing";
    return;
  }
  const std::u16string name = BundleName(index, redaction ? redaction->Text(file.original) : file.original);
  const fs::path target = folder / name;
  std::uintmax_t copied = 0;
  if (redaction != nullptr) {
    const CopyOutcome outcome = redaction->Copy(source, target, advanced);
    if (!outcome.copied) {
      file.leftOut = outcome.leftOut;
      file.problem = outcome.problem;
      return;
    }
    copied = fs::file_size(target, error);
  } else if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, error)) {
    file.problem = "not copied: " + error.message();
    return;
  } else {
    copied = fs::file_size(target, error);
    const bool sized = !error;
    const std::uintmax_t expected = fs::file_size(source, error);
    if (!sized || error || copied != expected) error = std::make_error_code(std::errc::io_error);
  }
  if (error) {
    file.problem = "copy incomplete";
    fs::remove(target, error);
    return;
  }
  file.bundleName = name;
  file.size = copied;
  if (file.cleanup) {
    file.removed = fs::remove(source, error);
    if (!file.removed) file.problem = "original not removed: " + error.message();
  }
}

}  // namespace

std::vector<BundleFile> NamedFiles(const ReportDocument& document, std::u16string_view report) {
  return document.root ? FromTree(*document.root) : FromText(report);
}

void CollectFiles(std::vector<BundleFile>& files, const std::filesystem::path& folder, FileRedaction* redaction,
                  const std::function<void()>& checkpoint,
                  const std::function<void(const CollectProgress&)>& progress) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw Failure("cannot create " + wifi::Utf16ToUtf8(folder.u16string()) + ": " + error.message());
  }
  CollectProgress done;
  done.totalFiles = files.size();
  for (const BundleFile& file : files) {
    std::error_code unknown;
    const std::uintmax_t size = file.original.empty() ? 0 : std::filesystem::file_size(file.original, unknown);
    if (!unknown) done.totalBytes += size;
  }
  const auto tell = [&] {
    if (progress) progress(done);
  };
  const auto advanced = [&](std::uintmax_t bytes) {
    done.bytes += bytes;
    tell();
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (checkpoint) checkpoint();
    // A file named twice is taken once: a removable one is gone after its copy.
    const auto earlier = std::find_if(files.begin(), files.begin() + i, [&](const BundleFile& other) {
      return other.collected() && other.original == files[i].original;
    });
    if (earlier != files.begin() + i) {
      files[i].bundleName = earlier->bundleName;
      files[i].size = earlier->size;
    } else {
      const std::uintmax_t before = done.bytes;
      Collect(files[i], i, folder, redaction, advanced);
      // A plain copy is told whole, once it is done.
      if (done.bytes == before) done.bytes += files[i].size;
    }
    ++done.files;
    tell();
  }
  if (redaction != nullptr) {
    for (BundleFile& file : files) file.original = redaction->Text(file.original);
  }

  // One line per file and one tab between fields, whatever a path holds.
  const auto field = [](std::u16string text) {
    for (char16_t& c : text) {
      if (c < 0x20) c = u' ';
    }
    return wifi::Utf16ToUtf8(text);
  };
  std::string index = "original path\tbundle name\tsize\n";
  for (const BundleFile& file : files) {
    index += field(file.original) + "\t" +
             (file.collected() ? wifi::Utf16ToUtf8(file.bundleName) + "\t" + std::to_string(file.size)
                               : "-\t" + file.problem) +
             "\n";
  }
  const std::filesystem::path indexPath = folder / u"index.txt";
  std::ofstream out(indexPath, std::ios::binary);
  if (!(out << index).flush()) throw Failure("cannot write " + wifi::Utf16ToUtf8(indexPath.u16string()));
}

}  // namespace ulhost
