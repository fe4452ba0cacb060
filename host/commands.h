// The four commands and --help/--version; each returns its exit code.
#pragma once

#include "host/command_line.h"

namespace ulhost {

int RunCommand(const Options& options);

}  // namespace ulhost
