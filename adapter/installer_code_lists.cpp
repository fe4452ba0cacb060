#include "adapter/installer_code_lists.h"

#include "adapter/installer_api.h"
#include "base/utf16_le.h"
#include "platform/owners.h"

namespace wifi {

namespace {

// Room for well over a thousand codes; a larger value is not read at all.
constexpr std::size_t kCodeListCapacity = 64 * 1024;

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

std::vector<std::u16string> ReadCodes(platform::Registry& registry, platform::KeyHandle key, std::u16string_view name) {
  auto data = registry.ReadValue(key, name, kCodeListCapacity);
  return data ? InstallerCodes(*data) : std::vector<std::u16string>{};
}

}  // namespace

bool IsInstallerCode(std::u16string_view text) {
  if (text.size() != kInstallerCodeLength || text.front() != u'{' || text.back() != u'}') {
    return false;
  }
  for (std::size_t at = 1; at + 1 < text.size(); ++at) {
    const bool dash = at == 9 || at == 14 || at == 19 || at == 24;
    if (dash ? text[at] != u'-' : !IsHexDigit(text[at])) return false;
  }
  return true;
}

std::vector<std::u16string> InstallerCodes(const std::vector<std::uint8_t>& data) {
  std::vector<std::u16string> codes;
  std::u16string entry;
  for (const char16_t unit : DecodeUtf16Le(data)) {
    if (unit != 0) {
      entry.push_back(unit);
      continue;
    }
    // An empty string ends a multi-string.
    if (entry.empty()) return codes;
    if (IsInstallerCode(entry)) codes.push_back(entry);
    entry.clear();
  }
  // Data written without its terminators still counts up to its end.
  if (IsInstallerCode(entry)) codes.push_back(entry);
  return codes;
}

InstallerCodeLists ReadInstallerCodeLists(platform::Registry& registry) {
  auto key = platform::OpenKey(registry, platform::kLocalMachine, u"SOFTWARE\\Zelqo\\Wireless", platform::kKeyRead);
  if (!key) return {};
  return {ReadCodes(registry, key.get(), u"UpgradeCodes"), ReadCodes(registry, key.get(), u"ProductCodes")};
}

}  // namespace wifi
