// The report's registry section: four registry editor exports and the
// network adapter class key as registry XML, all into "TEMP" beside the
// host, each named by a removable file element.
#pragma once

#include <functional>

#include "platform/child_process.h"
#include "platform/port.h"

namespace wifi {

class ReportStream;

// `stillWorking` is called every few seconds while an editor export runs;
// an export that outlives its deadline is ended and reported. A section
// asked for from inside a running one (a report made from the host's
// callback or a window procedure) writes no file and says so.
void WriteRegistrySection(platform::Port& port, ReportStream& report, const std::function<void()>& stillWorking = {},
                          const platform::ChildDeadlines& deadlines = platform::kChildDeadlines);

}  // namespace wifi
