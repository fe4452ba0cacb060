// What Windows Installer said about the wireless software: the products of
// each upgrade code, and the products named by their own codes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/reading/report_document.h"

namespace ulhost {

// One product's properties, by name, in report order, each name once.
using ProductProperties = std::vector<std::pair<std::u16string, std::u16string>>;

struct UpgradeProducts {
  std::u16string code;
  std::vector<ProductProperties> products;
};

struct InstalledProducts {
  std::vector<UpgradeProducts> upgrades;
  std::vector<ProductProperties> products;
  bool empty() const { return upgrades.empty() && products.empty(); }
};

InstalledProducts ReadInstalledProducts(const XmlElement& root);

}  // namespace ulhost
