// Value data as attribute text, and the type names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry_xml/value_format.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

struct FormatCase {
  const char* label;
  std::uint32_t type;
  std::vector<std::uint8_t> data;
  std::string text;
};

TEST(FormatValueDataTest, EveryTypeAsText) {
  const FormatCase cases[] = {
      {"dword one", 4, {0x01, 0, 0, 0}, "0x00000001 (1)"},
      {"dword minus one", 4, {0xff, 0xff, 0xff, 0xff}, "0xffffffff (-1)"},
      {"dword byte order", 4, {0x04, 0x03, 0x02, 0x01}, "0x01020304 (16909060)"},
      {"dword longer data uses four bytes", 4, {0x01, 0, 0, 0, 0x09}, "0x00000001 (1)"},
      {"dword short data pads with zero", 4, {0x34, 0x12}, "0x00001234 (4660)"},
      {"dword no data", 4, {}, "0x00000000 (0)"},
      {"big endian", 5, {0x01, 0x02, 0x03, 0x04}, "0x01020304 (16909060)"},
      {"big endian negative", 5, {0x80, 0, 0, 0}, "0x80000000 (-2147483648)"},
      {"big endian short data pads at the end", 5, {0x01}, "0x01000000 (16777216)"},
      {"qword one", 11, {0x01, 0, 0, 0, 0, 0, 0, 0}, "0x0000000000000001"},
      {"qword byte order", 11, {8, 7, 6, 5, 4, 3, 2, 0xf1}, "0xf102030405060708"},
      {"qword short data pads with zero", 11, {0xaa, 0xbb, 0xcc}, "0x0000000000ccbbaa"},
      {"binary", 3, {0x00, 0x0a, 0xff}, "00 0a ff"},
      {"binary empty", 3, {}, ""},
      {"resource list", 8, {0xab}, "ab"},
      {"requirements list", 10, {0x10, 0x20}, "10 20"},
      {"string stops at zero", 1, {'a', 'b', 0, 'c'}, "ab"},
      {"string without zero takes the length", 1, {'a', 'b'}, "ab"},
      {"expand string", 2, {'%', 'x', '%', 0}, "%x%"},
      {"multi string", 7, {'a', 0, 'b', 0, 0}, "a\r\nb"},
      {"multi string missing final zero", 7, {'a', 0, 'b', 0}, "a\r\n"},
      {"multi string only terminators", 7, {0, 0}, ""},
      {"multi string empty string inside", 7, {'a', 0, 0, 'b', 0, 0}, "a\r\n\r\nb"},
      {"link from UTF-16", 6, {'L', 0, 0xe9, 0, 0, 0, 'x', 0}, "L\xe9"},
      {"link odd length", 6, {'L', 0, 'k'}, "L"},
      {"none as text", 0, {'n', 0, 'x'}, "n"},
      {"full resource descriptor as text", 9, {'f', 'r'}, "fr"},
      {"unknown type as text", 12, {'u', 0}, "u"},
      {"large type as text", 0xffffffff, {'z'}, "z"},
  };
  testing::FakeCodePages codePages;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FormatValueData(codePages, c.type, c.data), c.text);
  }
}

TEST(ValueTypeNameTest, NamesByType) {
  const std::pair<std::uint32_t, std::string> cases[] = {
      {1, "REG_SZ"},           {2, "REG_EXPAND_SZ"},       {3, "REG_BINARY"},
      {4, "REG_DWORD"},        {5, "REG_DWORD"},           {6, "REG_SZ"},
      {7, "REG_MULTI_SZ"},     {8, "REG_RESOURCE_LIST"},   {9, ""},
      {10, "REG_RESOURCE_REQUIREMENTS_LIST"},              {11, "REG_QWORD"},
      {12, ""},                {0x80000000u, ""},
  };
  for (const auto& [type, name] : cases) EXPECT_EQ(ValueTypeName(type), name) << type;
}

}  // namespace
}  // namespace wifi
