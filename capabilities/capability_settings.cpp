#include "provider/wifi_provider.h"

namespace wifi {

void CWiFiProvider::SetCapabilities(const char16_t*) {}

}  // namespace wifi
