// The slices of the providers configuration that the provider hands out,
// read with expat into ulhost's own shapes. The provider reads the same
// texts with a parser of its own; ulhost reads them as that parser does, so
// that what it shows and sends back is what the provider understood.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulhost {

// What a capability's value means and where it acts: a registry value, a
// pair of command lines, another capability.
struct CapabilityMeta {
  std::int32_t dataType = 0;
  std::int32_t reference = 0;
  std::u16string refPath;
  std::u16string dependentTag;
  bool hasRange = false;
  std::int32_t min = 0;
  std::int32_t max = 0;
};

struct ConfiguredCapability {
  using Text = std::optional<std::u16string>;  // an absent element is no text
  Text name;
  Text displayName;
  Text value;
  Text defaultValue;
  Text groupName;
  std::uint32_t key = 0;
  bool visible = true;
  std::optional<CapabilityMeta> meta;
};

// The provider's own settings.
struct ProviderInfo {
  std::u16string name;
  std::u16string library;
  std::u16string displayName;
  std::int64_t estimatedReportSize = 0;
  std::int32_t initialWait = 2000;
};

// The capabilities of a capabilities text (the EnumCapabilities slice), in
// the document's order; none unless its first container is "Capabilities".
// An ill-formed text gives those finished before the fault.
std::vector<ConfiguredCapability> ReadCapabilities(std::u16string_view text);

// Where a configuration (UTF-16, as the provider reads it) stops being
// well-formed XML, as expat says it: "line 3, column 7: mismatched tag";
// nothing for a well-formed one.
std::optional<std::string> ConfigurationFault(std::u16string_view document);

// The provider a provider information text (the GetProviderInfo slice)
// describes: the first of its "Providers", or the "Provider" that stands as
// its root; nothing when it describes none.
std::optional<ProviderInfo> ReadProvider(std::u16string_view text);

}  // namespace ulhost
