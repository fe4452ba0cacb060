// FormatValueData and ValueTypeName with any type and any data: nothing read
// beyond the data, the fixed-width forms keep their width, and the text is
// well-formed attribute text once escaped.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "registry_xml/attribute_text.h"
#include "registry_xml/value_format.h"
#include "tests/doubles/fake_port.h"
#include "tests/fuzz/attribute_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t type = 0;
  std::memcpy(&type, bytes, 4);
  // A copy of exactly the data, so that AddressSanitizer sees any read past it.
  const std::vector<std::uint8_t> data(bytes + 4, bytes + size);
  wifi::testing::FakeCodePages codePages;
  const std::u16string text = wifi::FormatValueData(codePages, type, std::span(data.data(), data.size()));
  if (!wifi::fuzz::IsAttributeText(wifi::EscapeAttributeText(text))) std::abort();
  if (!wifi::fuzz::IsAttributeText(std::string(wifi::ValueTypeName(type)))) std::abort();
  switch (type) {
    case 3:
    case 8:
    case 9:
    case 10:
      if (text.size() != (data.empty() ? 0 : data.size() * 3 - 1)) std::abort();
      break;
    case 11:
      if (text.size() != 18) std::abort();
      break;
    case 4:
    case 5:
      if (text.compare(0, 2, u"0x") != 0 || text[10] != u' ') std::abort();
      break;
    default:
      break;
  }
  return 0;
}
