// The slots of the report driver, each filled by its own subsystem.
#pragma once

#include <string_view>
#include <vector>

namespace wifi {

class CWiFiProvider;
class ReportStream;

void WriteRegistrySection(CWiFiProvider& provider, ReportStream& report);
void WriteUpgradeCodes(CWiFiProvider& provider, ReportStream& report);
void WriteProductCodes(CWiFiProvider& provider, ReportStream& report);
void WriteAdapterReport(CWiFiProvider& provider, ReportStream& report);

// The capability codes that switch sections of the adapter report, each once,
// in the order of the report.
std::vector<std::u16string_view> AdapterSectionCodes();

}  // namespace wifi
