// Where the installation sections' code lists come from: two REG_MULTI_SZ
// values beside "InstallDir", read once when the provider is created.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/port.h"

namespace wifi {

// "{" 8-4-4-4-12 hexadecimal digits "}", either case.
bool IsInstallerCode(std::u16string_view text);

// The installer codes among the strings of REG_MULTI_SZ data, in order;
// anything else is skipped.
std::vector<std::u16string> InstallerCodes(const std::vector<std::uint8_t>& data);

struct InstallerCodeLists {
  std::vector<std::u16string> upgradeCodes;
  std::vector<std::u16string> productCodes;
};

// The lists of "UpgradeCodes" and "ProductCodes" under HKEY_LOCAL_MACHINE
// "SOFTWARE\Zelqo\Wireless"; a missing or unreadable value leaves its list
// empty.
InstallerCodeLists ReadInstallerCodeLists(platform::Registry& registry);

}  // namespace wifi
