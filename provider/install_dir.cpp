#include "provider/install_dir.h"

#include "platform/owners.h"

namespace wifi {

// Read access is all it takes: asking for write access too would fail for a
// host without rights to change the machine's keys and report an installed
// product as not found.
std::optional<std::u16string> ReadInstallDir(platform::Registry& registry) {
  auto key = platform::OpenKey(registry, platform::kLocalMachine, u"SOFTWARE\\Zelqo\\Wireless", platform::kKeyRead);
  if (!key) return std::nullopt;
  auto text = registry.ReadText(key.get(), u"InstallDir");
  if (!text) return std::nullopt;
  return *std::move(text);
}

std::u16string InFolder(std::u16string folder, std::u16string_view name) {
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder.push_back(u'\\');
  return folder.append(name);
}

}  // namespace wifi
