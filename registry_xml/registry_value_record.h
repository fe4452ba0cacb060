// One registry value as the export writes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wifi {

inline constexpr std::string_view kDefaultValueName = "(Default)";
inline constexpr std::string_view kValueNotSet = "(value not set)";

struct RegistryValueRecord {
  std::string name;  // "(Default)" for the unnamed value
  std::string text;  // the data as text, or "(value not set)"
  std::uint32_t type = 0;
};

}  // namespace wifi
