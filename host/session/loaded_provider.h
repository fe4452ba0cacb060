// The provider loaded, with its configuration read back through it: what
// every command starts from.
#pragma once

#include <string>

#include "base/utf8_text.h"
#include "host/configuration/capability_set.h"
#include "host/configuration/provider_info.h"
#include "host/session/provider_session.h"

namespace ulhost {

struct LoadedProvider {
  ProviderSession session;
  std::string configShown;
  CapabilitySet capabilities;
  ProviderInfo info;

  LoadedProvider(const SessionOptions& options, wifi::IProviderCallback* callback)
      : session(options, callback),
        configShown(wifi::Utf16ToUtf8(session.configPath().u16string())),
        capabilities(session.CapabilitiesText(), configShown),
        info(ReadProviderInfo(session.ProviderInfoText(), configShown)) {}
};

}  // namespace ulhost
