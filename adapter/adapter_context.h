// What a section of the adapter report works from, handed to it by the
// report driver: no section reaches back into the provider.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/owners.h"
#include "platform/port.h"

namespace wifi {

// The adapter list as the library handed it back, and how much of it lies
// in readable memory, measured when the list was taken: its count is only a
// claim.
struct AdapterListSpan {
  const void* list = nullptr;  // owned by the adapter library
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
