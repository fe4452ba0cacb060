#include "report/file_elements.h"

#include "report/report_stream.h"

namespace wifi {

void AppendFileElement(ReportStream& report, std::u16string_view path) {
  report.Whole([&] {
    report.Append(u"<RC_FILE_TAG>");
    report.AppendText(path);
    report.Append(u"</RC_FILE_TAG>");
  });
}

void AppendRemovableFileElement(ReportStream& report, std::u16string_view path) {
  report.Whole([&] {
    report.Append(u"<RC_FILE_TAG CLEANUP=\"1\">");
    report.AppendText(path);
    report.Append(u"</RC_FILE_TAG>");
  });
}

}  // namespace wifi
