#include "provider/report_sections.h"

namespace wifi {

void WriteRegistrySection(CWiFiProvider&, ReportStream&) {}

}  // namespace wifi
