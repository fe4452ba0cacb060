// The slots of the report driver, each filled by its own subsystem.
#pragma once

namespace wifi {

class CWiFiProvider;
class ReportStream;

void WriteRegistrySection(CWiFiProvider& provider, ReportStream& report);
void WriteUpgradeCodes(CWiFiProvider& provider, ReportStream& report);
void WriteProductCodes(CWiFiProvider& provider, ReportStream& report);
void WriteAdapterReport(CWiFiProvider& provider, ReportStream& report);

}  // namespace wifi
