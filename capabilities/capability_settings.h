// SetCapabilities: records the visible capabilities' values and, from the
// second call of a provider's life on, sets log-level registers and runs the
// logging commands the capabilities name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/port.h"

namespace wifi {

// The provider's records that the settings write.
struct CapabilityRecords {
  std::map<std::u16string, std::u16string>& values;
  std::map<std::u16string, std::u16string>& paths;
  std::vector<std::int32_t>& dependentKeys;
  // The first call only records; it is cleared by it.
  bool& firstConfiguration;
};

// Each logging command runs until it ends or its deadline passes.
void ApplyCapabilities(platform::Port& port, const CapabilityRecords& records, const char16_t* text,
                       const platform::ChildDeadlines& deadlines = platform::kChildDeadlines);

}  // namespace wifi
