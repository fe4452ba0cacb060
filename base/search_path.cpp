#include "base/search_path.h"

namespace wifi {

namespace {
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
}  // namespace

bool IsAbsoluteFolder(std::u16string_view folder) {
  if (folder.size() >= 3 && folder[1] == u':' && IsSeparator(folder[2])) {
    const char16_t drive = folder[0];
    return (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
  }
  return folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1]);
}

std::vector<std::u16string> SearchPathEntries(std::u16string_view path) {
  std::vector<std::u16string> entries;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(u';', start);
    if (end == std::u16string_view::npos) end = path.size();
    std::u16string entry(path.substr(start, end - start));
    if (entry.size() >= 2 && entry.front() == u'"' && entry.back() == u'"') entry = entry.substr(1, entry.size() - 2);
    if (!entry.empty()) entries.push_back(std::move(entry));
    start = end + 1;
  }
  return entries;
}

}  // namespace wifi
