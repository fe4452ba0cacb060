#include "host/commands.h"

#include <filesystem>
#include <fstream>

#include "host/console.h"
#include "host/host_error.h"
#include "host/progress_display.h"
#include "host/provider_session.h"
#include "host/report_call.h"
#include "host/text_encoding.h"

namespace ulhost {
namespace {

constexpr std::uint64_t kDefaultEstimate = 64 * 1024;

int RunReport(const Options& options) {
  ProgressDisplay progress(Stream::Error);
  ProviderSession session(options, &progress);
  const std::u16string capabilities = session.CapabilitiesText();
  session.provider().SetCapabilities(capabilities.c_str());
  const CollectedReport report = CollectReport(session.provider(), kDefaultEstimate);
  progress.Finish();

  std::error_code error;
  std::filesystem::create_directories(*options.out, error);
  const std::filesystem::path xml = *options.out / L"report.xml";
  std::ofstream file(xml, std::ios::binary);
  file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << ToUtf8(report.text);
  if (!file.flush()) throw Failure("cannot write " + ToUtf8(xml.u16string()));
  Write(Stream::Out, "GenerateReport calls: " + std::to_string(report.calls) + "\nreport: " +
                         ToUtf8(xml.u16string()) + "\n");
  return kExitSuccess;
}

}  // namespace

int RunCommand(const Options& options) {
  switch (options.command) {
    case Command::Help:
      Write(Stream::Out, HelpText());
      return kExitSuccess;
    case Command::Version:
      Write(Stream::Out, "ulhost " ULHOST_VERSION "\n");
      return kExitSuccess;
    case Command::Report:
      return RunReport(options);
    case Command::Caps:
    case Command::Info:
    case Command::Apply:
      break;
  }
  throw UsageError("command not available yet");
}

}  // namespace ulhost
