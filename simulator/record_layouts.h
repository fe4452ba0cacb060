// The byte layouts of the records the simulated library hands out, named by
// the keys a scenario gives their fields with.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace solvi {

enum class FieldKind {
  Int16,
  UInt16,
  Int32,
  UInt32,
  Bytes,       // count unsigned 8-bit numbers
  Int32s,      // count signed 32-bit numbers
  UInt32s,     // count unsigned 32-bit numbers
  Utf16Text,   // count UTF-16 units, zero-terminated when it is shorter
  NarrowText,  // count bytes, one per character U+0000..U+00FF
  MacAddress,  // "00:A0:C9:01:02:03"
  Guid,        // "{01234567-89AB-CDEF-0123-456789ABCDEF}"
};

struct Field {
  std::string_view key;
  std::size_t offset;
  FieldKind kind;
  std::size_t count = 1;
};

struct Layout {
  std::size_t size;
  std::span<const Field> fields;
};

extern const Layout kAdapterLayout;
extern const Layout kNetworkLayout;

// The record of a request-taking function, or null for any other name.
const Layout* RecordLayout(std::string_view function);

}  // namespace solvi
