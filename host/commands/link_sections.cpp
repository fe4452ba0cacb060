#include "host/commands/link_sections.h"

#include "host/configuration/adapter_section_codes.h"

namespace ulhost {

void AskForTheLinkOnly(CapabilitySet& capabilities, const std::set<std::u16string_view>& linkSections) {
  for (const std::u16string_view code : kAdapterSectionCodes) {
    if (linkSections.contains(code)) {
      capabilities.SwitchOn(code);
    } else {
      capabilities.SwitchOff(code);
    }
  }
  capabilities.SwitchOff(u"GENREG");
  capabilities.SwitchOff(u"INSTALINFO");
}

}  // namespace ulhost
