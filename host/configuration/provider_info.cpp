#include "host/configuration/provider_info.h"

#include "host/common/host_error.h"

namespace ulhost {

ProviderInfo ReadProviderInfo(const std::u16string& infoText, const std::string& configShown) {
  std::optional<ProviderInfo> provider = ReadProvider(infoText);
  if (!provider) throw UsageError("the configuration " + configShown + " describes no provider");
  return std::move(*provider);
}

}  // namespace ulhost
