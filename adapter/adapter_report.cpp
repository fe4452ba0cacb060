#include "provider/report_sections.h"

namespace wifi {

void WriteAdapterReport(CWiFiProvider&, ReportStream&) {}

}  // namespace wifi
