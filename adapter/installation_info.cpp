#include "provider/report_sections.h"

namespace wifi {

void WriteUpgradeCodes(CWiFiProvider&, ReportStream&) {}
void WriteProductCodes(CWiFiProvider&, ReportStream&) {}

}  // namespace wifi
