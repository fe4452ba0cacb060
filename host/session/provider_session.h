// The provider loaded, told its configuration and given the host's callback:
// what every command starts from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/session/provider_library.h"
#include "host/session/session_options.h"

namespace ulhost {

std::filesystem::path ExeDirectory();
// --provider, else WiFiProvider.dll beside ulhost.exe; absolute.
std::filesystem::path ProviderPath(const SessionOptions& options);

class ProviderSession {
 public:
  // Throws HostError: a configuration that is missing or unreadable is bad
  // usage, a provider that cannot be loaded a failure.
  ProviderSession(const SessionOptions& options, wifi::IProviderCallback* callback);

  const ProviderLibrary& provider() const { return provider_; }
  const std::filesystem::path& configPath() const { return configPath_; }
  // Where the configuration file stops being well-formed XML; nothing when
  // it is well-formed.
  std::optional<std::string> ConfigurationFault() const;
  // The slices of the configuration as the provider hands them out.
  std::u16string CapabilitiesText() const;
  std::u16string ProviderInfoText() const;

 private:
  using SliceCall = std::uint32_t (ProviderLibrary::*)(char16_t*, std::uint64_t*) const;
  std::u16string Slice(SliceCall call) const;

  std::filesystem::path configPath_;
  ProviderLibrary provider_;
};

}  // namespace ulhost
