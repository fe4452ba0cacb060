// report.html: the bundle as one self-contained page (inline CSS and SVG, no
// script) that reads on a laptop screen and on paper.
#pragma once

#include <string>

#include "host/bundle/bundle_run.h"

namespace ulhost {

// Every text taken from the report is escaped: it is outside input, and a
// network name such as "<img src=x onerror=alert(1)>" must stay text.
std::string RenderHtml(const BundleRun& run);

}  // namespace ulhost
