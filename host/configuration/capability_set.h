// The configuration's capabilities as the provider offers them, and the
// capabilities texts the host sends back.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "host/configuration/capability_setting.h"
#include "host/configuration/configuration_reader.h"

namespace ulhost {

struct OfferedCapability {
  ConfiguredCapability capability;
  std::u16string value;  // what the host sends: the configured value, else the default
};

class CapabilitySet {
 public:
  // Throws a usage HostError when the text holds no capability.
  CapabilitySet(const std::u16string& capabilitiesText, const std::string& configShown);

  const std::vector<OfferedCapability>& capabilities() const { return capabilities_; }
  // Capability names are upper-case words, so `genreg` means GENREG; an exact
  // spelling wins where the configuration offers more than one. Returns the
  // name as offered. Throws a usage HostError naming the nearest offered
  // names when `setting` names none, or one that says what the capability
  // takes when the value is not of its kind or out of its range.
  std::u16string Set(const Setting& setting);
  // Offered or not: a section code the configuration lacks is sent all the same.
  void SwitchOn(std::u16string_view name);
  // A capability the configuration lacks is off already: it is not sent.
  void SwitchOff(std::u16string_view name);
  const OfferedCapability* Find(std::u16string_view name) const;
  const OfferedCapability* FindIgnoringCase(std::u16string_view name) const;

  std::u16string Text() const;
  std::u16string Text(const std::set<std::u16string>& names) const;

 private:
  // Gives every capability of that name the value; false when there is none.
  bool Assign(std::u16string_view name, std::u16string_view value);

  std::vector<OfferedCapability> capabilities_;
};

std::u16string TextOf(const ConfiguredCapability::Text& text);

}  // namespace ulhost
