// The shared fake adapter library filled from a fuzzer's input: the adapter
// list's count and every field of its records, which functions the library
// has, their results and records, and the scan list.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/adapter/fake_adapter_library.h"

namespace wifi::testing {

struct FuzzedAdapterLibrary {
  std::int32_t records = 0;               // the records the list's count reaches
  std::vector<std::string> functions;     // the library's functions, the adapter list's first
  std::vector<std::string> networkNames;  // every SSID the library hands out, as it hands it out
};

// Sets the list, the answers and the scan list of `library` and tells the
// memory double where the scan list ends; the caller installs `functions`.
FuzzedAdapterLibrary FuzzAdapterLibrary(FuzzedDataProvider& data, FakeAdapterLibrary& library, FakeMemory& memory);

}  // namespace wifi::testing
