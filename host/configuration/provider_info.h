// The provider's own settings, as GetProviderInfo hands them out.
#pragma once

#include <string>

#include "host/configuration/configuration_reader.h"

namespace ulhost {

// Throws a usage HostError when the text holds no provider.
ProviderInfo ReadProviderInfo(const std::u16string& infoText, const std::string& configShown);

}  // namespace ulhost
