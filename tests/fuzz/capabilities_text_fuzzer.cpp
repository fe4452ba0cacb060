// Arbitrary bytes as a capabilities text (UTF-16 units) through the parser
// and both steps of SetCapabilities, against the port doubles.
#include <cstdint>
#include <cstring>
#include <string>

#include "provider/wifi_provider.h"
#include "tests/doubles/fake_port.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
  wifi::testing::FakePort fake;
  // A register that already exists, so the read and the arithmetic on
  // whatever it holds are reached as well as the creation.
  fake.registry.SetDword(u"HKEY_CURRENT_USER\\Software\\Test", u"Level", size & 0xFF);
  wifi::CWiFiProvider provider(fake.port);
  provider.SetCapabilities(text.c_str());
  provider.SetCapabilities(text.c_str());
  return 0;
}
