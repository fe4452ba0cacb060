// Value data as attribute text, and the type names.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "registry_xml/value_format.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

using namespace std::string_view_literals;

// Checks how the raw bytes of a registry value become attribute text, and which name is given for
// its type. Each case feeds a type number and bytes to FormatValueData together with a code page
// double, and compares the unescaped text. Strings and links are read as UTF-16, numbers and
// binary data as hex, and type 0 and unknown types through the ANSI code page. A second double
// refuses every conversion, to show what happens then.
struct FormatCase {
  const char* label;
  std::uint32_t type;
  std::vector<std::uint8_t> data;
  std::u16string text;
};

// UTF-16LE bytes, as the registry's wide interface gives string data.
std::vector<std::uint8_t> Utf16(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  for (char16_t unit : text) {
    // Low byte first, then the high byte: U+65E5 becomes E5 65.
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

TEST(FormatValueDataTest, EveryTypeAsText) {
  // Short numbers are filled with zeros after the last byte. So 34 12 read low byte first is
  // 0x1234, or 4660, while a single 01 read high byte first is 0x01000000. Texts with a zero
  // inside need the sv suffix, since a plain literal would stop at the first one. In a multi
  // string the terminators at the end are dropped, but an empty string within the list keeps its
  // own line.
  const FormatCase cases[] = {
      {"dword one", 4, {0x01, 0, 0, 0}, u"0x00000001 (1)"},
      {"dword minus one", 4, {0xff, 0xff, 0xff, 0xff}, u"0xffffffff (-1)"},
      {"dword byte order", 4, {0x04, 0x03, 0x02, 0x01}, u"0x01020304 (16909060)"},
      {"dword longer data uses four bytes", 4, {0x01, 0, 0, 0, 0x09}, u"0x00000001 (1)"},
      {"dword short data pads with zero", 4, {0x34, 0x12}, u"0x00001234 (4660)"},
      {"dword no data", 4, {}, u"0x00000000 (0)"},
      {"big endian", 5, {0x01, 0x02, 0x03, 0x04}, u"0x01020304 (16909060)"},
      {"big endian negative", 5, {0x80, 0, 0, 0}, u"0x80000000 (-2147483648)"},
      {"big endian short data pads at the end", 5, {0x01}, u"0x01000000 (16777216)"},
      {"qword one", 11, {0x01, 0, 0, 0, 0, 0, 0, 0}, u"0x0000000000000001"},
      {"qword byte order", 11, {8, 7, 6, 5, 4, 3, 2, 0xf1}, u"0xf102030405060708"},
      {"qword short data pads with zero", 11, {0xaa, 0xbb, 0xcc}, u"0x0000000000ccbbaa"},
      {"binary", 3, {0x00, 0x0a, 0xff}, u"00 0a ff"},
      {"binary empty", 3, {}, u""},
      {"resource list", 8, {0xab}, u"ab"},
      {"full resource descriptor as hex", 9, {'f', 'r', 0}, u"66 72 00"},
      {"requirements list", 10, {0x10, 0x20}, u"10 20"},
      {"string stops at zero", 1, Utf16(u"ab\0c"sv), u"ab"},
      {"string without zero takes the length", 1, Utf16(u"ab"), u"ab"},
      {"string odd last byte is no character", 1, {'a', 0, 'b'}, u"a"},
      {"string outside any code page", 1, Utf16(u"\u65e5\u03a9\U0001F600\0"sv), u"\u65e5\u03a9\U0001F600"},
      {"string keeps control characters for the escaping", 1, Utf16(u"\x01\x1f"), u"\x01\x1f"},
      {"expand string", 2, Utf16(u"%x%\0"sv), u"%x%"},
      {"multi string", 7, Utf16(u"a\0b\0\0"sv), u"a\r\nb"},
      {"multi string missing final zero", 7, Utf16(u"a\0b\0"sv), u"a\r\nb"},
      {"multi string without any zero", 7, Utf16(u"a\0b"sv), u"a\r\nb"},
      {"multi string only terminators", 7, Utf16(u"\0\0"sv), u""},
      {"multi string empty list", 7, Utf16(u"\0"sv), u""},
      {"multi string empty string inside", 7, Utf16(u"a\0\0b\0\0"sv), u"a\r\n\r\nb"},
      {"multi string empty string last", 7, Utf16(u"a\0\0\0"sv), u"a\r\n"},
      {"link from UTF-16", 6, {'L', 0, 0xe9, 0, 0, 0, 'x', 0}, u"L\u00e9"},
      {"link odd length", 6, {'L', 0, 'k'}, u"L"},
      {"none as ANSI text", 0, {'n', 0xe9, 0, 'x'}, u"n\u00e9"},
      {"none keeps control bytes for the escaping", 0, {0x01, 0x02}, u"\x01\x02"},
      {"unknown type as text", 12, {'u', 0}, u"u"},
      {"large type as text", 0xffffffff, {'z'}, u"z"},
  };
  // Turns the byte E9 into U+00E9 for the cases read as ANSI. The wide strings do not depend on
  // it, so characters outside the code page come through.
  testing::FakeCodePages codePages;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FormatValueData(codePages, c.type, c.data), c.text);
  }
}

// A code page that takes none of the bytes, as a double-byte one refuses a
// lead byte without its trail.
class RefusingCodePages final : public platform::CodePages {
 public:
  // No value stands for a refusal, which the formatter must tell apart from an empty text.
  std::optional<std::u16string> AnsiToWide(std::string_view) override { return std::nullopt; }
  std::optional<std::string> WideToAnsi(std::u16string_view) override { return std::nullopt; }
};

TEST(FormatValueDataTest, DataTheCodePageRefusesStandsByteForByte) {
  RefusingCodePages codePages;
  // Bytes from both halves of the range, then a zero with one more byte behind it. Each byte
  // before the zero becomes the character of the same number, and the 0x41 after it must not
  // appear.
  const std::vector<std::uint8_t> data{0x82, 0xA0, 0x81, 0x20, 0x7F, 0xFF, 0, 0x41};
  // Both take the ANSI path: type 0, and 12 as a type without a name.
  for (std::uint32_t type : {0u, 12u}) {
    EXPECT_EQ(FormatValueData(codePages, type, data), (std::u16string{0x82, 0xA0, 0x81, 0x20, 0x7F, 0xFF})) << type;
  }
}

TEST(ValueTypeNameTest, NamesByType) {
  // Types 4 and 5 share a name though their byte order differs, and a link, type 6, is named like
  // a string. Type 9 and numbers outside the known range give an empty name, not an error.
  const std::pair<std::uint32_t, std::string> cases[] = {
      {1, "REG_SZ"},
      {2, "REG_EXPAND_SZ"},
      {3, "REG_BINARY"},
      {4, "REG_DWORD"},
      {5, "REG_DWORD"},
      {6, "REG_SZ"},
      {7, "REG_MULTI_SZ"},
      {8, "REG_RESOURCE_LIST"},
      {9, ""},
      {10, "REG_RESOURCE_REQUIREMENTS_LIST"},
      {11, "REG_QWORD"},
      {12, ""},
      {0x80000000u, ""},
  };
  for (const auto& [type, name] : cases) EXPECT_EQ(ValueTypeName(type), name) << type;
}

}  // namespace
}  // namespace wifi
