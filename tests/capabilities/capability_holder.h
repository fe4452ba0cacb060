// The capability state a provider keeps, and its three capability calls,
// over the capabilities functions alone.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "capabilities/capability_queries.h"
#include "capabilities/capability_settings.h"
#include "platform/port.h"

namespace wifi::testing {

// Forwards each call to the free capability functions, together with the port and the state it
// keeps. Initialize only copies the path, so the queries use the path set last, or an empty one
// before it has run. The queries leave the maps, the keys and the flag alone; SetCapabilities
// hands them over with the text.
class CapabilityHolder {
 public:
  explicit CapabilityHolder(platform::Port& port) : port_(port) {}

  void Initialize(std::u16string_view path) { configPath.assign(path); }
  void EnumCapabilities(char16_t* buffer, std::uint64_t* length) {
    CopyCapabilitiesSlice(port_.files, configPath, buffer, length);
  }
  void GetProviderInfo(char16_t* buffer, std::uint64_t* length) {
    CopyProviderInfo(port_.files, configPath, buffer, length);
  }
  void SetCapabilities(const char16_t* text) {
    ApplyCapabilities(port_, {capabilityValues, capabilityPaths, dependentKeys, firstConfiguration}, text);
  }

  std::u16string configPath;
  std::map<std::u16string, std::u16string> capabilityValues;
  std::map<std::u16string, std::u16string> capabilityPaths;
  std::vector<std::int32_t> dependentKeys;
  bool firstConfiguration = true;

 private:
  // Held by reference, so the port must outlive the holder.
  platform::Port& port_;
};

}  // namespace wifi::testing
