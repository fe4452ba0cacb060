// The file version a loaded module's version resource gives.
#pragma once

#include <windows.h>

#include <string>

namespace ulhost {

// "1.0.0.214"; empty without a version resource.
std::string ModuleFileVersion(HMODULE module);

}  // namespace ulhost
