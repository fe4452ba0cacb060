#include "host/files/bundle_folder.h"

#include <algorithm>
#include <fstream>

#include "base/utf8_text.h"
#include "host/common/host_error.h"

namespace ulhost {
namespace {

namespace fs = std::filesystem;

constexpr std::u16string_view kSummary = u"summary.txt";
constexpr std::u16string_view kFilesFolder = u"files";
// An earlier watch put into the bundle.
constexpr std::u16string_view kWatchFolder = u"watch";
constexpr std::u16string_view kWatchFiles[] = {u"watch.html", u"watch.jsonl", u"watch.csv"};
constexpr std::u16string_view kOutputs[] = {u"report.xml", u"report.html", u"report.json", u"history.jsonl",
                                            u"history.html"};
constexpr std::string_view kSummaryOpening = "Wi-Fi support bundle: ";

std::string Shown(const fs::path& path) { return wifi::Utf16ToUtf8(path.u16string()); }

bool IsBundleName(const fs::path& name, bool folder) {
  const std::u16string text = name.u16string();
  if (folder) return text == kFilesFolder || text == kWatchFolder;
  return text == kSummary || std::find(std::begin(kOutputs), std::end(kOutputs), text) != std::end(kOutputs);
}

bool IsBundleSummary(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string opening(kSummaryOpening.size(), '\0');
  in.read(opening.data(), static_cast<std::streamsize>(opening.size()));
  return in && opening == kSummaryOpening;
}

}  // namespace

void PrepareBundleFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder, error)) {
    throw Failure("cannot create the output folder " + Shown(folder) +
                  (error ? ": " + error.message() : ": a file of that name exists"));
  }
  std::vector<fs::path> entries;
  bool strays = false;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const bool isFolder = it->is_directory(error) && !it->is_symlink(error);
    entries.push_back(it->path());
    strays = strays || !IsBundleName(it->path().filename(), isFolder);
  }
  if (error) throw Failure("cannot read the output folder " + Shown(folder) + ": " + error.message());
  if (entries.empty()) return;
  if (strays || !IsBundleSummary(folder / kSummary)) {
    std::vector<std::string> names;
    for (const fs::path& entry : entries) names.push_back(Shown(entry.filename()));
    std::sort(names.begin(), names.end());
    std::string held;
    for (const std::string& name : names) held += (held.empty() ? "" : ", ") + name;
    throw UsageError("the output folder " + Shown(folder) + " holds " + held +
                     ", which is not an earlier bundle of ulhost's; name a new or empty folder");
  }
  for (const fs::path& entry : entries) {
    fs::remove_all(entry, error);
    if (error) throw Failure("cannot replace the earlier bundle in " + Shown(folder) + ": " + error.message());
  }
}

std::vector<fs::path> BundleMembers(const fs::path& folder, const std::vector<BundleFile>& files) {
  std::vector<fs::path> members;
  std::error_code error;
  for (const std::u16string_view name : kOutputs) {
    if (fs::is_regular_file(folder / name, error)) members.emplace_back(name);
  }
  if (fs::is_regular_file(folder / kSummary, error)) members.emplace_back(kSummary);
  for (const std::u16string_view name : kWatchFiles) {
    const fs::path member = fs::path(kWatchFolder) / name;
    if (fs::is_regular_file(folder / member, error)) members.push_back(member);
  }
  const fs::path index = fs::path(kFilesFolder) / u"index.txt";
  if (fs::is_regular_file(folder / index, error)) members.push_back(index);
  for (const BundleFile& file : files) {
    if (!file.collected()) continue;
    const fs::path member = fs::path(kFilesFolder) / file.bundleName;
    if (std::find(members.begin(), members.end(), member) == members.end()) members.push_back(member);
  }
  return members;
}

}  // namespace ulhost
