// caps and info: the configuration as the provider hands it out.
#include <algorithm>
#include <string>
#include <vector>

#include "host/commands/commands.h"
#include "host/common/console.h"
#include "host/common/host_error.h"
#include "host/session/loaded_provider.h"

namespace ulhost {
namespace {

std::size_t Width(const std::string& utf8) {
  std::size_t width = 0;
  for (const char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return width;
}

std::string Table(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - Width(row[i]) + 2, ' ');
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace

int RunCaps(const Options& options) {
  const LoadedProvider loaded(options.session, nullptr);
  std::vector<std::vector<std::string>> rows{{"NAME", "DISPLAY NAME", "GROUP", "DEFAULT", "VALUE"}};
  for (const OfferedCapability& offered : loaded.capabilities.capabilities()) {
    const ConfiguredCapability& c = offered.capability;
    rows.push_back({wifi::Utf16ToUtf8(TextOf(c.name)) + (c.visible ? "" : " (hidden)"),
                    wifi::Utf16ToUtf8(TextOf(c.displayName)), wifi::Utf16ToUtf8(TextOf(c.groupName)),
                    wifi::Utf16ToUtf8(TextOf(c.defaultValue)), wifi::Utf16ToUtf8(TextOf(c.value))});
  }
  Write(Stream::Out, Table(rows));
  return kExitSuccess;
}

int RunInfo(const Options& options) {
  const LoadedProvider loaded(options.session, nullptr);
  const ProviderInfo& info = loaded.info;
  Write(Stream::Out, Table({{"Name:", wifi::Utf16ToUtf8(info.name)},
                            {"Library:", wifi::Utf16ToUtf8(info.library)},
                            {"Display name:", wifi::Utf16ToUtf8(info.displayName)},
                            {"Estimated report size:", std::to_string(info.estimatedReportSize)},
                            {"Initial wait:", std::to_string(info.initialWait) + " ms"}}));
  return kExitSuccess;
}

}  // namespace ulhost
