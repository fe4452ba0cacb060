// The characters an XML 1.0 document can carry, for every text that goes
// into the report or the registry export: what the document cannot carry
// becomes U+FFFD rather than making it unreadable.
#pragma once

#include "base/code_points.h"

namespace wifi {

// False for the C0 controls other than tab, LF and CR, and for U+FFFE and
// U+FFFF. Surrogates never get here: NextCodePoint pairs them.
constexpr bool IsXmlCharacter(char32_t point) {
  if (point < 0x20) return point == 0x09 || point == 0x0A || point == 0x0D;
  return point != 0xFFFE && point != 0xFFFF;
}

// The code point, or U+FFFD for one the document cannot carry.
constexpr char32_t XmlCharacter(char32_t point) { return IsXmlCharacter(point) ? point : kReplacementCharacter; }

}  // namespace wifi
