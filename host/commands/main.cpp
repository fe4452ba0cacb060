// ulhost: drives a provider DLL as a unified-logging host does, and turns its
// report into a support bundle.
#include <windows.h>

#include <string>
#include <vector>

#include "host/command_line/command_line.h"
#include "host/commands/commands.h"
#include "host/common/console.h"
#include "host/common/host_error.h"

int wmain(int argc, wchar_t** argv) {
  using namespace ulhost;
  try {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    const Options options = ParseCommandLine(arguments);
    return RunCommand(options);
  } catch (const HostError& error) {
    Write(Stream::Error, std::string("ulhost: ") + error.what() + "\n");
    if (error.code() == kExitUsage) Write(Stream::Error, "Try 'ulhost --help'.\n");
    return error.code();
  } catch (const std::exception& error) {
    Write(Stream::Error, std::string("ulhost: ") + error.what() + "\n");
    return kExitFailure;
  }
}
