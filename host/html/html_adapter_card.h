// One adapter of the report as a card of report.html.
#pragma once

#include <cstddef>
#include <string>

#include "host/reading/report_document.h"

namespace ulhost::html {

void AdapterCard(std::string& out, const XmlElement& adapter, std::size_t index);

}  // namespace ulhost::html
