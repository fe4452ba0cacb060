// Arbitrary bytes as the providers configuration file, cut into the
// EnumCapabilities and GetProviderInfo slices. The first byte chooses the
// capacity of GetProviderInfo's buffer, allocated exactly so that the
// sanitizer sees any write past it. ulhost reads both slices with a reader
// of its own, which must take from them what the provider's parser takes.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "provider/wifi_provider.h"
#include "tests/doubles/fake_port.h"
#include "tests/host/configuration/both_readers.h"

namespace {

constexpr char16_t kPath[] = u"C:\\WiFiProvider.xml";

// One port and one provider for the run, as a host keeps them; each input
// is only the file's new content.
struct Harness {
  wifi::testing::FakePort fake;
  std::unique_ptr<wifi::CWiFiProvider> provider;
};
Harness* harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static Harness instance;
  instance.provider = std::make_unique<wifi::CWiFiProvider>(instance.fake.port);
  instance.provider->Initialize(kPath);
  harness = &instance;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  wifi::CWiFiProvider& provider = *harness->provider;
  auto& contents = harness->fake.files.contents;
  contents[kPath] = std::string(reinterpret_cast<const char*>(data) + 1, size - 1);

  static std::vector<char16_t> capabilities(128001);  // the room the caller must give
  std::uint64_t length = 0;
  provider.EnumCapabilities(capabilities.data(), &length);
  if (length > capabilities.size()) __builtin_trap();
  const std::u16string offered(capabilities.data(), length == 0 ? 0 : length - 1);
  if (ulhost::testing::CapabilitiesAsHostReads(offered) != ulhost::testing::CapabilitiesAsProviderReads(offered)) {
    __builtin_trap();
  }

  const std::uint64_t capacity = data[0] * 4;
  std::vector<char16_t> info(capacity);
  length = capacity;
  provider.GetProviderInfo(info.empty() ? nullptr : info.data(), &length);
  if (length > capacity) __builtin_trap();
  const std::u16string described(info.begin(), std::find(info.begin(), info.end(), u'\0'));
  if (ulhost::testing::ProviderAsHostReads(described) != ulhost::testing::ProviderAsProviderReads(described)) {
    __builtin_trap();
  }

  contents.erase(kPath);
  return 0;
}
