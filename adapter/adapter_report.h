// One "Adapter" element of the report, holding the sections that their
// capability codes switch on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/adapter_context.h"

namespace wifi {

class ReportStream;

// Whether a capability code switches its section on; asked afresh for every
// section and adapter.
using SectionSwitch = std::function<bool(const std::u16string& code)>;

// The element for the adapter at `context.current`.
void WriteAdapter(const AdapterContext& context, const SectionSwitch& isEnabled, ReportStream& report);

// The capability codes that switch sections of the adapter report, each once,
// in the order of the report.
std::vector<std::u16string_view> AdapterSectionCodes();

}  // namespace wifi
