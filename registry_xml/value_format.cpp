#include "registry_xml/value_format.h"

#include <algorithm>
#include <array>

#include "base/decimal_text.h"
#include "base/utf16_le.h"

namespace wifi {

namespace {

enum : std::uint32_t {
  kString = 1,
  kExpandString = 2,
  kBinary = 3,
  kDword = 4,
  kDwordBigEndian = 5,
  kLink = 6,
  kMultiString = 7,
  kResourceList = 8,
  kFullResourceDescriptor = 9,
  kResourceRequirementsList = 10,
  kQword = 11,
};

// Data of the types that carry no text of their own, read as ANSI text up to
// its first zero byte. Should the code page not convert it, each byte stands
// for the character of its value.
std::u16string AnsiUpToZero(platform::CodePages& codePages, std::span<const std::uint8_t> data) {
  const std::string narrow(data.begin(), std::find(data.begin(), data.end(), std::uint8_t{0}));
  if (auto wide = codePages.AnsiToWide(narrow)) return std::move(*wide);
  std::u16string bytes;
  bytes.reserve(narrow.size());
  for (const char byte : narrow) bytes.push_back(static_cast<unsigned char>(byte));
  return bytes;
}

// The first N bytes, the missing ones as zero.
template <std::size_t N>
std::array<std::uint8_t, N> Padded(std::span<const std::uint8_t> data) {
  std::array<std::uint8_t, N> bytes{};
  std::copy_n(data.begin(), std::min(N, data.size()), bytes.begin());
  return bytes;
}

constexpr char kDigits[] = "0123456789abcdef";

std::u16string HexBytes(std::span<const std::uint8_t> data) {
  std::u16string text;
  text.reserve(data.size() * 3);
  for (std::size_t at = 0; at < data.size(); ++at) {
    if (at != 0) text.push_back(' ');
    text.push_back(kDigits[data[at] >> 4]);
    text.push_back(kDigits[data[at] & 0x0F]);
  }
  return text;
}

// "0x" and `digits` hexadecimal digits, leading zeros included, with room
// for `more` characters after them.
std::u16string HexNumber(std::uint64_t value, int digits, std::size_t more = 0) {
  std::u16string text;
  text.reserve(2 + static_cast<std::size_t>(digits) + more);
  text.append(u"0x").append(static_cast<std::size_t>(digits), u'0');
  for (std::size_t at = text.size(); at-- > 2; value >>= 4) text[at] = kDigits[value & 0x0F];
  return text;
}

std::u16string HexAndDecimal(std::uint32_t value) {
  const std::u16string decimal = SignedDecimal(static_cast<std::int32_t>(value));
  std::u16string text = HexNumber(value, 8, decimal.size() + 3);
  text.append(u" (").append(decimal).push_back(u')');
  return text;
}

// The strings one per line. Of the zeros that end the list (the last
// string's and the list's own), those present are dropped, two at most.
std::u16string MultiString(std::span<const std::uint8_t> data) {
  std::u16string units = DecodeUtf16Le(data);
  for (int dropped = 0; dropped < 2 && !units.empty() && units.back() == 0; ++dropped) units.pop_back();
  std::u16string text;
  text.reserve(units.size());
  for (char16_t unit : units) {
    if (unit == 0) {
      text += u"\r\n";
    } else {
      text.push_back(unit);
    }
  }
  return text;
}

}  // namespace

std::u16string FormatValueData(platform::CodePages& codePages, std::uint32_t type, std::span<const std::uint8_t> data) {
  switch (type) {
    case kString:
    case kExpandString:
    case kLink:
      return Utf16LeUpToZero(data);
    case kBinary:
    case kResourceList:
    case kFullResourceDescriptor:
    case kResourceRequirementsList:
      return HexBytes(data);
    case kDword: {
      const auto b = Padded<4>(data);
      return HexAndDecimal(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24);
    }
    case kDwordBigEndian: {
      const auto b = Padded<4>(data);
      return HexAndDecimal(std::uint32_t{b[0]} << 24 | b[1] << 16 | b[2] << 8 | b[3]);
    }
    case kQword: {
      const auto b = Padded<8>(data);
      std::uint64_t value = 0;
      for (std::size_t at = 8; at-- > 0;) value = value << 8 | b[at];
      return HexNumber(value, 16);
    }
    case kMultiString:
      return MultiString(data);
    default:  // REG_NONE and unknown types
      return AnsiUpToZero(codePages, data);
  }
}

std::string_view ValueTypeName(std::uint32_t type) {
  switch (type) {
    case kString:
      return "REG_SZ";
    case kExpandString:
      return "REG_EXPAND_SZ";
    case kBinary:
      return "REG_BINARY";
    case kDword:
      return "REG_DWORD";
    case kDwordBigEndian:
      return "REG_DWORD";
    case kLink:
      return "REG_SZ";
    case kMultiString:
      return "REG_MULTI_SZ";
    case kResourceList:
      return "REG_RESOURCE_LIST";
    case kResourceRequirementsList:
      return "REG_RESOURCE_REQUIREMENTS_LIST";
    case kQword:
      return "REG_QWORD";
    default:
      return {};
  }
}

}  // namespace wifi
