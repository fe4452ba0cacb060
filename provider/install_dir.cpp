#include "provider/install_dir.h"

#include "base/utf16_le.h"
#include "platform/owners.h"
#include "provider/wifi_provider.h"

namespace wifi {

// Read access is all it takes: asking for write access too would fail for a
// host without rights to change the machine's keys and report an installed
// product as not found.
std::optional<std::u16string> ReadInstallDir(platform::Registry& registry) {
  auto key = platform::OpenKey(registry, platform::kLocalMachine, u"SOFTWARE\\Zelqo\\Wireless", platform::kKeyRead);
  if (!key) return std::nullopt;
  auto data = registry.ReadValue(key.get(), u"InstallDir", kPathCapacity * sizeof(char16_t));
  if (!data) return std::nullopt;
  std::u16string text = Utf16LeUpToZero(*data);
  // A value without a terminator inside the buffer does not fit.
  if (text.size() >= kPathCapacity) return std::nullopt;
  return text;
}

}  // namespace wifi
