// The six commands and --help/--version; each returns its exit code and
// throws HostError for the failures the user is told about.
#pragma once

#include "host/command_line/command_line.h"

namespace ulhost {

int RunCommand(const Options& options);

int RunCaps(const Options& options);
int RunInfo(const Options& options);
int RunReport(const Options& options);
int RunApply(const Options& options);
int RunWatch(const Options& options);
int RunRecord(const Options& options);

}  // namespace ulhost
