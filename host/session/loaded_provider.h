// The provider loaded, with its configuration read back through it: what
// every command starts from.
#pragma once

#include <string>

#include "base/utf8_text.h"
#include "host/common/host_error.h"
#include "host/configuration/capability_set.h"
#include "host/configuration/provider_info.h"
#include "host/session/provider_session.h"

namespace ulhost {

// The provider says nothing of a configuration it cannot read; where the
// file breaks is what the user needs to mend it.
inline CapabilitySet OfferedCapabilities(const ProviderSession& session, const std::string& configShown) {
  try {
    return CapabilitySet(session.CapabilitiesText(), configShown);
  } catch (const HostError& error) {
    if (const auto fault = session.ConfigurationFault()) {
      throw HostError(error.code(), std::string(error.what()) + ": it is not well-formed XML at " + *fault);
    }
    throw;
  }
}

struct LoadedProvider {
  ProviderSession session;
  std::string configShown;
  CapabilitySet capabilities;
  ProviderInfo info;

  LoadedProvider(const SessionOptions& options, wifi::IProviderCallback* callback)
      : session(options, callback),
        configShown(wifi::Utf16ToUtf8(session.configPath().u16string())),
        capabilities(OfferedCapabilities(session, configShown)),
        info(ReadProviderInfo(session.ProviderInfoText(), configShown)) {}
};

}  // namespace ulhost
