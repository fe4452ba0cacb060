#include "registry_xml/value_format.h"

#include <algorithm>
#include <array>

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
  kResourceRequirementsList = 10,
  kQword = 11,
};

std::string TextUpToZero(std::span<const std::uint8_t> data) {
  const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
  return std::string(data.begin(), end);
}

// The first N bytes, the missing ones as zero.
template <std::size_t N>
std::array<std::uint8_t, N> Padded(std::span<const std::uint8_t> data) {
  std::array<std::uint8_t, N> bytes{};
  std::copy_n(data.begin(), std::min(N, data.size()), bytes.begin());
  return bytes;
}

constexpr char kDigits[] = "0123456789abcdef";

std::string HexBytes(std::span<const std::uint8_t> data) {
  std::string text;
  text.reserve(data.size() * 3);
  for (std::size_t at = 0; at < data.size(); ++at) {
    if (at != 0) text.push_back(' ');
    text.push_back(kDigits[data[at] >> 4]);
    text.push_back(kDigits[data[at] & 0x0F]);
  }
  return text;
}

// "0x" and `digits` hexadecimal digits, leading zeros included.
std::string HexNumber(std::uint64_t value, int digits) {
  std::string text = "0x" + std::string(static_cast<std::size_t>(digits), '0');
  for (std::size_t at = text.size(); at-- > 2; value >>= 4) text[at] = kDigits[value & 0x0F];
  return text;
}

std::string HexAndDecimal(std::uint32_t value) {
  return HexNumber(value, 8) + " (" + std::to_string(static_cast<std::int32_t>(value)) + ")";
}

std::string MultiString(std::span<const std::uint8_t> data) {
  if (data.size() <= 2) return {};
  std::string text;
  for (std::uint8_t byte : data.first(data.size() - 2)) {
    if (byte == 0) {
      text += "\r\n";
    } else {
      text.push_back(static_cast<char>(byte));
    }
  }
  return text;
}

std::string Link(platform::CodePages& codePages, std::span<const std::uint8_t> data) {
  std::u16string wide;
  for (std::size_t at = 0; at + 1 < data.size(); at += 2) {
    const auto unit = static_cast<char16_t>(data[at] | (data[at + 1] << 8));
    if (unit == 0) break;
    wide.push_back(unit);
  }
  return codePages.WideToAnsi(wide).value_or(std::string());
}

}  // namespace

std::string FormatValueData(platform::CodePages& codePages, std::uint32_t type,
                            std::span<const std::uint8_t> data) {
  switch (type) {
    case kBinary:
    case kResourceList:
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
    case kLink:
      return Link(codePages, data);
    default:  // the strings, REG_NONE, the full resource descriptor and unknown types
      return TextUpToZero(data);
  }
}

std::string ValueTypeName(std::uint32_t type) {
  switch (type) {
    case kString: return "REG_SZ";
    case kExpandString: return "REG_EXPAND_SZ";
    case kBinary: return "REG_BINARY";
    case kDword: return "REG_DWORD";
    case kDwordBigEndian: return "REG_DWORD";
    case kLink: return "REG_SZ";
    case kMultiString: return "REG_MULTI_SZ";
    case kResourceList: return "REG_RESOURCE_LIST";
    case kResourceRequirementsList: return "REG_RESOURCE_REQUIREMENTS_LIST";
    case kQword: return "REG_QWORD";
    default: return {};
  }
}

}  // namespace wifi
