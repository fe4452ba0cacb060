// Arbitrary bytes as the providers configuration file, cut into the
// EnumCapabilities and GetProviderInfo slices. The first byte chooses the
// capacity of GetProviderInfo's buffer, allocated exactly so that the
// sanitizer sees any write past it.
#include <cstdint>
#include <string>
#include <vector>

#include "provider/wifi_provider.h"
#include "tests/doubles/fake_port.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr char16_t kPath[] = u"C:\\WiFiProvider.xml";
  wifi::testing::FakePort fake;
  fake.files.contents[kPath] = std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  wifi::CWiFiProvider provider(fake.port);
  provider.Initialize(kPath);

  static std::vector<char16_t> capabilities(128001);  // the room the caller must give
  std::uint64_t length = 0;
  provider.EnumCapabilities(capabilities.data(), &length);
  if (length > capabilities.size()) __builtin_trap();

  const std::uint64_t capacity = data[0] * 4;
  std::vector<char16_t> info(capacity);
  length = capacity;
  provider.GetProviderInfo(info.empty() ? nullptr : info.data(), &length);
  if (length > capacity) __builtin_trap();
  return 0;
}
