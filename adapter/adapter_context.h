// What a section of the adapter report works from, handed to it by the
// report driver: no section reaches back into the provider.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/owners.h"
#include "platform/port.h"

namespace wifi {

// The provider's copy of the adapter list (adapter/adapter_list.h): its
// claimed count, then the records that were readable.
struct AdapterListSpan {
  const void* list = nullptr;
  std::size_t readableBytes = 0;
};

struct AdapterContext {
  const platform::LoadedLibrary& library;
  // Bounds what the library hands back by pointer.
  platform::Memory& memory;
  AdapterListSpan list;
  // The record the driver is at; a section writes for this adapter.
  const std::uint8_t* current = nullptr;
};

}  // namespace wifi
