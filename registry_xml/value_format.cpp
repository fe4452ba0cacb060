#include "registry_xml/value_format.h"

#include <algorithm>
#include <array>
#include <iterator>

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
// its first zero byte. Every ANSI code page holds ASCII as itself, so only
// other bytes ask the code page; should it not convert them, each byte
// stands for the character of its value.
void AppendAnsiUpToZero(platform::CodePages& codePages, std::span<const std::uint8_t> data, std::u16string& text) {
  const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
  if (std::all_of(data.begin(), end, [](std::uint8_t byte) { return byte < 0x80; })) {
    text.append(data.begin(), end);
    return;
  }
  const std::string_view narrow(reinterpret_cast<const char*>(data.data()),
                                static_cast<std::size_t>(end - data.begin()));
  if (const auto wide = codePages.AnsiToWide(narrow)) {
    text.append(*wide);
  } else {
    text.append(data.begin(), end);
  }
}

// The first N bytes, the missing ones as zero.
template <std::size_t N>
std::array<std::uint8_t, N> Padded(std::span<const std::uint8_t> data) {
  std::array<std::uint8_t, N> bytes{};
  std::copy_n(data.begin(), std::min(N, data.size()), bytes.begin());
  return bytes;
}

constexpr char kDigits[] = "0123456789abcdef";

void AppendHexBytes(std::span<const std::uint8_t> data, std::u16string& text) {
  if (data.empty()) return;
  const std::size_t start = text.size();
  text.resize(start + data.size() * 3 - 1, u' ');
  char16_t* at = text.data() + start;
  for (const std::uint8_t byte : data) {
    at[0] = kDigits[byte >> 4];
    at[1] = kDigits[byte & 0x0F];
    at += 3;  // over the space, which the last byte has not
  }
}

// "0x" and `digits` hexadecimal digits, leading zeros included, put at
// `out`; returns their end. Numbers are put in a buffer of their own and
// appended whole, one call instead of one for each part.
char16_t* PutHexNumber(std::uint64_t value, std::size_t digits, char16_t* out) {
  *out++ = u'0';
  *out++ = u'x';
  for (std::size_t at = digits; at-- > 0; value >>= 4) out[at] = kDigits[value & 0x0F];
  return out + digits;
}

void AppendHexNumber(std::uint64_t value, std::size_t digits, std::u16string& text) {
  char16_t number[18];
  text.append(number, PutHexNumber(value, digits, number));
}

// "0x", eight hexadecimal digits, " (", the signed decimal, ")": 24
// characters at most.
void AppendHexAndDecimal(std::uint32_t value, std::u16string& text) {
  char16_t number[24];
  char16_t* out = PutHexNumber(value, 8, number);
  *out++ = u' ';
  *out++ = u'(';
  // The decimal written from its end, the sign included: at most 11 characters.
  char16_t decimal[11];
  char16_t* first = std::end(decimal);
  const auto signedValue = static_cast<std::int32_t>(value);
  std::uint32_t magnitude = signedValue < 0 ? 0u - value : value;
  do {
    *--first = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (signedValue < 0) *--first = u'-';
  out = std::copy(first, std::end(decimal), out);
  *out++ = u')';
  text.append(number, out);
}

// The strings one per line. Of the zeros that end the list (the last
// string's and the list's own), those present are dropped, two at most.
void AppendMultiString(std::span<const std::uint8_t> data, std::u16string& text) {
  std::size_t units = data.size() / 2;
  for (int dropped = 0; dropped < 2 && units > 0 && (data[2 * units - 2] | data[2 * units - 1]) == 0; ++dropped) {
    --units;
  }
  for (std::size_t at = 0; at < 2 * units; at += 2) {
    if (const auto unit = static_cast<char16_t>(data[at] | data[at + 1] << 8); unit != 0) {
      text.push_back(unit);
    } else {
      text.append(u"\r\n");
    }
  }
}

}  // namespace

std::u16string FormatValueData(platform::CodePages& codePages, std::uint32_t type, std::span<const std::uint8_t> data) {
  std::u16string text;
  AppendValueData(codePages, type, data, text);
  return text;
}

void AppendValueData(platform::CodePages& codePages, std::uint32_t type, std::span<const std::uint8_t> data,
                     std::u16string& text) {
  switch (type) {
    case kString:
    case kExpandString:
    case kLink:
      return AppendUtf16LeUpToZero(data, text);
    case kBinary:
    case kResourceList:
    case kFullResourceDescriptor:
    case kResourceRequirementsList:
      return AppendHexBytes(data, text);
    case kDword: {
      const auto b = Padded<4>(data);
      return AppendHexAndDecimal(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24, text);
    }
    case kDwordBigEndian: {
      const auto b = Padded<4>(data);
      return AppendHexAndDecimal(std::uint32_t{b[0]} << 24 | b[1] << 16 | b[2] << 8 | b[3], text);
    }
    case kQword: {
      const auto b = Padded<8>(data);
      std::uint64_t value = 0;
      for (std::size_t at = 8; at-- > 0;) value = value << 8 | b[at];
      return AppendHexNumber(value, 16, text);
    }
    case kMultiString:
      return AppendMultiString(data, text);
    default:  // REG_NONE and unknown types
      return AppendAnsiUpToZero(codePages, data, text);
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
