// Which provider to load and which configuration to tell it.
#pragma once

#include <filesystem>
#include <optional>

namespace ulhost {

struct SessionOptions {
  std::optional<std::filesystem::path> provider;  // default: WiFiProvider.dll beside ulhost.exe
  std::optional<std::filesystem::path> config;    // default: WiFiProvider.xml beside it
};

}  // namespace ulhost
