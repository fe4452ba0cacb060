// The code lists the provider reads from the registry when it is created.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter/installer_code_lists.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

using testing::FakePort;
using testing::Narrow;

// ReadInstallerCodeLists takes no path, so this one must match the path it opens. With another
// key, ReadsBothLists would get empty lists, while the checks before any value is set would still
// pass.
constexpr char16_t kKey[] = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelqo\\Wireless";
constexpr std::uint32_t kMultiString = 7;

// Writes each unit low byte first, so u'{' (0x007B) becomes 7B 00. The view carries its length, so
// zeros inside a std::u16string are kept; a bare literal would be cut at its first zero.
std::vector<std::uint8_t> Bytes(std::u16string_view units) {
  std::vector<std::uint8_t> data;
  for (char16_t c : units) {
    data.push_back(static_cast<std::uint8_t>(c & 0xFF));
    data.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return data;
}

// REG_MULTI_SZ data: each string with its zero, then the closing zero.
std::vector<std::uint8_t> MultiString(const std::vector<std::u16string>& strings) {
  std::u16string units;
  // An empty string in the input would add a lone zero here and end the list early, so tests that
  // need one build their data with Bytes.
  for (const auto& s : strings) units += s + u'\0';
  units += u'\0';
  return Bytes(units);
}

TEST(InstallerCodeTest, OnlyTheBracedFormIsACode) {
  const struct {
    const char16_t* text;
    bool code;
  } cases[] = {
      {u"{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}", true},
      {u"{0a1b2c3d-4e5f-6789-abcd-ef0123456789}", true},
      {u"{0A1B2C3D-4E5F-6789-ABCD-EF012345678}", false},    // too short
      {u"{0A1B2C3D-4E5F-6789-ABCD-EF01234567890}", false},  // too long
      {u"0A1B2C3D-4E5F-6789-ABCD-EF0123456789", false},     // unbraced
      {u"(0A1B2C3D-4E5F-6789-ABCD-EF0123456789)", false},
      {u"{0A1B2C3D-4E5F-6789-ABCD-EF012345678G}", false},  // not hexadecimal
      {u"{0A1B2C3D4-E5F-6789-ABCD-EF0123456789}", false},  // dash misplaced
      {u"{0A1B2C3D-4E5F-6789-ABCD-EF0123456789 ", false},
      {u"", false},
  };
  for (const auto& c : cases) {
    // The text goes into the failure message because every case fails at this same line.
    EXPECT_EQ(IsInstallerCode(c.text), c.code) << Narrow(c.text);
  }
}

TEST(InstallerCodeTest, MultiStringKeepsCodesInOrderAndStopsAtTheEmptyString) {
  const std::u16string a = u"{AAAAAAAA-0000-0000-0000-000000000001}";
  const std::u16string b = u"{bbbbbbbb-0000-0000-0000-000000000002}";
  const std::u16string c = u"{CCCCCCCC-0000-0000-0000-000000000003}";
  // An entry that is no code is skipped without ending the list, and a code listed twice is
  // returned twice.
  EXPECT_EQ(InstallerCodes(MultiString({a, u"not a code", b, a})), (std::vector<std::u16string>{a, b, a}));
  // Past the empty string the data is no longer part of the list.
  EXPECT_EQ(InstallerCodes(Bytes(a + u'\0' + u'\0' + b + u'\0' + u'\0')), std::vector<std::u16string>{a});
  // Written without terminators, or with an odd byte at the end.
  auto unterminated = Bytes(a + u'\0' + c);
  // The second code has no zero after it, so the end of the data has to end it.
  EXPECT_EQ(InstallerCodes(unterminated), (std::vector<std::u16string>{a, c}));
  // The two codes and one zero make 77 units, 154 bytes. Byte 155 is half a unit and must be
  // dropped: joined to the last code it would make 39 units, which is no code.
  unterminated.push_back(0x41);
  EXPECT_EQ(InstallerCodes(unterminated), (std::vector<std::u16string>{a, c}));
  EXPECT_TRUE(InstallerCodes({}).empty());
}

TEST(InstallerCodeListsTest, ReadsBothLists) {
  FakePort fake;
  const std::u16string upgrade = u"{11111111-2222-3333-4444-555555555555}";
  const std::u16string product = u"{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}";
  // The first entry has seven digits in its first group instead of eight, so it has to be filtered
  // out on the way from the registry too.
  fake.registry.SetValue(kKey, u"UpgradeCodes", kMultiString,
                         MultiString({u"{1111111-2222-3333-4444-555555555555}", upgrade}));
  fake.registry.SetValue(kKey, u"ProductCodes", kMultiString, MultiString({product}));
  const InstallerCodeLists provider = ReadInstallerCodeLists(fake.registry);
  EXPECT_EQ(provider.upgradeCodes, std::vector<std::u16string>{upgrade});
  EXPECT_EQ(provider.productCodes, std::vector<std::u16string>{product});
  // Checked while the lists are still alive: the reader must have closed its keys by the time it
  // returns.
  EXPECT_EQ(fake.registry.openHandles(), 0u);
}

TEST(InstallerCodeListsTest, MissingValuesLeaveTheListsEmpty) {
  FakePort fake;
  {
    const InstallerCodeLists provider = ReadInstallerCodeLists(fake.registry);
    EXPECT_TRUE(provider.upgradeCodes.empty());
    EXPECT_TRUE(provider.productCodes.empty());
  }
  // Another value puts something under the key, so this half covers a key that exists without
  // UpgradeCodes. That gap must not keep ProductCodes from being read.
  fake.registry.SetString(kKey, u"InstallDir", u"C:\\Wireless\\");
  fake.registry.SetValue(kKey, u"ProductCodes", kMultiString, MultiString({u"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"}));
  const InstallerCodeLists provider = ReadInstallerCodeLists(fake.registry);
  EXPECT_TRUE(provider.upgradeCodes.empty());
  EXPECT_EQ(provider.productCodes.size(), 1u);
}

}  // namespace
}  // namespace wifi
