// ulhost's reading of a report into its facts and its HTML page, with any
// text as the report (UTF-16 units). Before the page is rendered, every text
// and attribute value of the read document gets a marker tag appended: the
// page must show each marker escaped, so that no text from the report,
// wherever it ends up, can add markup of its own.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/utf8_text.h"
#include "host/bundle/bundle_run.h"
#include "host/html/html_view.h"
#include "host/reading/report_document.h"
#include "host/reading/report_facts.h"

namespace {

constexpr std::u16string_view kMarker = u"<x-from-report/>";

void Mark(ulhost::XmlElement& element) {
  element.text += kMarker;
  for (auto& attribute : element.attributes) attribute.second += kMarker;
  for (ulhost::XmlElement& child : element.children) Mark(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  ulhost::BundleRun run;
  run.report.assign(size / 2, u'\0');
  if (!run.report.empty()) std::memcpy(run.report.data(), bytes, run.report.size() * 2);
  run.haveReport = true;
  run.document = ulhost::ReadReportDocument(wifi::Utf16ToUtf8(run.report));
  if (run.document.root) {
    Mark(*run.document.root);
    run.facts = ulhost::ReadFacts(*run.document.root);
  }
  const std::string page = ulhost::RenderHtml(run);
  if (page.find("<x-from-report") != std::string::npos) std::abort();
  return 0;
}
