// The installation sections: what Windows Installer knows about the products
// named by the provider's code lists. `installer` is MSI.dll, or empty when it
// could not be loaded.
#pragma once

#include <string>
#include <vector>

#include "platform/owners.h"

namespace wifi {

class ReportStream;

// The nineteen property elements of one product; `productCode` is
// zero-terminated.
void WriteProductInfo(const platform::LoadedLibrary& installer, const char16_t* productCode, ReportStream& report);

// The products related to each upgrade code, with their properties.
void WriteUpgradeCodes(const platform::LoadedLibrary& installer, const std::vector<std::u16string>& upgradeCodes,
                       ReportStream& report);

// Each product code with its properties.
void WriteProductCodes(const platform::LoadedLibrary& installer, const std::vector<std::u16string>& productCodes,
                       ReportStream& report);

}  // namespace wifi
