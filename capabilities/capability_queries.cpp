#include "provider/wifi_provider.h"

namespace wifi {

void CWiFiProvider::EnumCapabilities(char16_t*, std::uint64_t*) {}
void CWiFiProvider::GetProviderInfo(char16_t*, std::uint64_t*) {}

}  // namespace wifi
