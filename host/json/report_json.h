// report.json: the facts of the bundle for machines, one object per bundle,
// so that the bundles of a fleet load as rows. docs/report-json.md holds the
// shape.
#pragma once

#include <string>

#include "host/bundle/bundle_run.h"

namespace ulhost {

inline constexpr int kReportJsonSchema = 2;

std::string ReportJson(const BundleRun& run);

}  // namespace ulhost
