// How a bundle is redacted.
#pragma once

#include <filesystem>
#include <optional>

namespace ulhost {

struct RedactionOptions {
  // The key of the MAC pseudonyms, shared by the bundles of one fleet;
  // without it a new random key for each bundle.
  std::optional<std::filesystem::path> keyFile;
};

}  // namespace ulhost
