#include <mutex>
#include <optional>

#include "registry_xml/registry_xml_exporter.h"

namespace wifi {

namespace {
// Both live from the library's load to its unload; the exporter holds
// nothing, so it is never taken down before then.
std::mutex exporterLock;
std::optional<RegistryXmlExporter> exporterInstance;
}  // namespace

RegistryXmlExporter& SharedRegistryXmlExporter() {
  std::lock_guard hold(exporterLock);
  if (!exporterInstance) exporterInstance.emplace();
  return *exporterInstance;
}

}  // namespace wifi
