// Windows Installer's functions as the installation sections call them. They
// are looked up by name at each use, so a missing one only silences its
// section. Wide text crosses as char16_t, which has wchar_t's size on Windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace wifi {

inline constexpr const char* kEnumRelatedProductsName = "MsiEnumRelatedProductsW";
inline constexpr const char* kGetProductInfoName = "MsiGetProductInfoW";

// Both return 0 on success; any other result is an installer error code.
using EnumRelatedProductsFunction = std::uint32_t (*)(const char16_t* upgradeCode, std::uint32_t reserved,
                                                      std::uint32_t index, char16_t* productCode);
using GetProductInfoFunction = std::uint32_t (*)(const char16_t* productCode, const char16_t* property, char16_t* value,
                                                 std::uint32_t* length);

// A code in its braced form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
inline constexpr std::size_t kInstallerCodeLength = 38;
using CodeBuffer = std::array<char16_t, kInstallerCodeLength + 1>;

// The property buffer's first size, characters with the zero; a longer
// value grows it.
inline constexpr std::uint32_t kPropertyCapacity = 512;

}  // namespace wifi
