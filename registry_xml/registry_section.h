// The report's registry section: four registry editor exports and the
// network adapter class key as registry XML, all into "TEMP" beside the
// host, each named by a removable file element.
#pragma once

#include "platform/port.h"

namespace wifi {

class ReportStream;

void WriteRegistrySection(platform::Port& port, ReportStream& report);

}  // namespace wifi
