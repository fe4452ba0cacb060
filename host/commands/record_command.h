// `ulhost record`: the recorder, and its start at logon.
#pragma once

#include <filesystem>

#include "host/command_line/command_line.h"

namespace ulhost {

// --dir, else %LOCALAPPDATA%\ulhost\history. Throws HostError when neither is known.
std::filesystem::path RecordingFolder(const history::RecordOptions& options);

// --install, --uninstall and --status.
int RunRecordSetup(const Options& options);

}  // namespace ulhost
