// The provider's own settings, as GetProviderInfo hands them out.
#pragma once

#include <cstdint>
#include <string>

namespace ulhost {

struct ProviderInfo {
  std::u16string name;
  std::u16string library;
  std::u16string displayName;
  std::int64_t estimatedReportSize = 0;
  std::int32_t initialWait = 0;
};

// Throws a usage HostError when the text holds no provider.
ProviderInfo ReadProviderInfo(const std::u16string& infoText, const std::string& configShown);

}  // namespace ulhost
