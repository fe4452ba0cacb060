// The machine and the libraries a bundle was collected with, read from the
// system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/machine/machine_identity.h"

namespace ulhost {

// The system's version (RtlGetVersion, which no compatibility shim
// rewrites), HKLM\HARDWARE\DESCRIPTION\System\BIOS, the uptime and the time
// zone.
MachineIdentity ProbeMachine();
// A library this process has loaded, found by name: where it came from.
FileIdentity IdentifyLoadedModule(std::u16string_view name);
// A new random UUID from the system, "3f2b…-…".
std::string NewBundleId();
// Now, in local time with its offset from UTC.
LocalMoment Now();

}  // namespace ulhost
