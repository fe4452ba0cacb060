// One report from the provider, with as many GenerateReport calls as its
// length rule needs.
#pragma once

#include <cstdint>
#include <string>

#include "host/session/provider_library.h"

namespace ulhost {

struct CollectedReport {
  std::u16string text;
  int calls = 0;
};

// Starts with room for `estimatedCharacters` and a terminating zero; a
// result of 1 grows the buffer to the length asked for plus one.
CollectedReport CollectReport(const ProviderLibrary& provider, std::uint64_t estimatedCharacters);

}  // namespace ulhost
