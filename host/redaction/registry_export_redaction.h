// The registry editor's export text (REGEDIT4 or version 5.00): values
// written as hex bytes (hex(2): expandable strings, hex(7): string lists,
// hex: binary) are decoded, redacted and written back in the same form;
// everything else is redacted as text.
#pragma once

#include <string>
#include <string_view>

#include "host/redaction/redactor.h"

namespace ulhost {

// Whether a file's text opens as the registry editor writes it.
bool IsRegistryExport(std::u16string_view opening);

// Whole values only: `text` ends after a line that no "\" continues.
std::u16string RedactRegistryExport(Redactor& redactor, std::u16string_view text);

// Where the last whole value of `text` ends (after a line break that no
// "\" continues), 0 when none does.
std::size_t LastWholeValue(std::u16string_view text);

}  // namespace ulhost
