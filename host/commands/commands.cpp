#include "host/commands/commands.h"

#include "host/common/console.h"
#include "host/common/host_error.h"
#include "wifi_version.h"

namespace ulhost {

int RunCommand(const Options& options) {
  switch (options.command) {
    case Command::Help:
      Write(Stream::Out, HelpText());
      return kExitSuccess;
    case Command::Version:
      Write(Stream::Out, "ulhost " WIFI_VERSION "\n");
      return kExitSuccess;
    case Command::Caps:
      return RunCaps(options);
    case Command::Info:
      return RunInfo(options);
    case Command::Report:
      return RunReport(options);
    case Command::Apply:
      return RunApply(options);
    case Command::Watch:
      return RunWatch(options);
    case Command::Record:
      return RunRecord(options);
  }
  return kExitUsage;
}

}  // namespace ulhost
