// FormatValueData and ValueTypeName with any type and any data: nothing read
// beyond the data, and the fixed-width forms keep their width.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "registry_xml/value_format.h"
#include "tests/doubles/fake_port.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t type = 0;
  std::memcpy(&type, bytes, 4);
  // A copy of exactly the data, so that AddressSanitizer sees any read past it.
  const std::vector<std::uint8_t> data(bytes + 4, bytes + size);
  wifi::testing::FakeCodePages codePages;
  const std::string text = wifi::FormatValueData(codePages, type, std::span(data.data(), data.size()));
  wifi::ValueTypeName(type);
  switch (type) {
    case 3:
      if (text.size() != (data.empty() ? 0 : data.size() * 3 - 1)) std::abort();
      break;
    case 11:
      if (text.size() != 18) std::abort();
      break;
    case 4:
    case 5:
      if (text.compare(0, 2, "0x") != 0 || text[10] != ' ') std::abort();
      break;
    default:
      break;
  }
  return 0;
}
