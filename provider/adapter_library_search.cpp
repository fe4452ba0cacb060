#include "provider/adapter_library_search.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/search_path.h"
#include "provider/install_dir.h"

namespace wifi {

namespace {

constexpr std::u16string_view kAdapterLibrary = u"SolviApi.dll";

}  // namespace

std::optional<platform::ModuleHandle> LoadAdapterApiLibrary(platform::Port& port) {
  if (auto library = port.libraries.LoadFromSafeDirectories(kAdapterLibrary)) return *library;

  std::vector<std::u16string> folders;
  if (const std::u16string windows = port.environment.WindowsDirectory(); !windows.empty()) {
    folders.push_back(windows + u"\\System");
    folders.push_back(windows);
  }
  if (const auto path = port.environment.Variable(u"PATH")) {
    for (std::u16string& entry : SearchPathEntries(*path)) folders.push_back(std::move(entry));
  }
  if (auto installDir = ReadInstallDir(port.registry)) folders.push_back(std::move(*installDir));

  for (const std::u16string& folder : folders) {
    if (!IsAbsoluteFolder(folder)) continue;
    if (auto library = port.libraries.LoadByFullPath(InFolder(folder, kAdapterLibrary))) return *library;
  }
  return std::nullopt;
}

}  // namespace wifi
