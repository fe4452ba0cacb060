// The elements that name a file for the host to collect with the report.
#pragma once

#include <string_view>

namespace wifi {

class ReportStream;

void AppendFileElement(ReportStream& report, std::u16string_view path);
// A file the provider made for this report, which the host may delete once
// collected.
void AppendRemovableFileElement(ReportStream& report, std::u16string_view path);

}  // namespace wifi
