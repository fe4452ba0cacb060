// `ulhost record`: the recorder, and its start at logon.
#pragma once

#include <filesystem>

#include "host/command_line/command_line.h"
#include "host/watch/tick_schedule.h"

namespace ulhost {

// --dir, else %LOCALAPPDATA%\ulhost\history. Throws HostError when neither is known.
std::filesystem::path RecordingFolder(const history::RecordOptions& options);

// Records on the caller's clock until it says stop: ulhost's own waits for
// each tick and stops at Ctrl+C, a benchmark's need not wait. Throws
// HostError as every command does; exits 2 when another recorder holds the
// folder.
int Record(const Options& options, watch::WatchClock& clock);

// --install, --uninstall and --status.
int RunRecordSetup(const Options& options);

}  // namespace ulhost
