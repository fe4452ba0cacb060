// ulhost's own table of the adapter report's section codes must be the
// provider's: a code missing from it would stay off under `report --all`.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "adapter/adapter_report.h"
#include "host/configuration/adapter_section_codes.h"

namespace ulhost {
namespace {

TEST(AdapterSectionCodes, AreTheProvidersInItsOrder) {
  const std::vector<std::u16string_view> host(kAdapterSectionCodes.begin(), kAdapterSectionCodes.end());
  EXPECT_EQ(host, wifi::AdapterSectionCodes());
}

}  // namespace
}  // namespace ulhost
