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

// Each byte as two hex digits and a space, the last one's included.
template <class Char>
Char* PutHexBytes(std::span<const std::uint8_t> data, Char* out) {
  for (const std::uint8_t byte : data) {
    out[0] = kDigits[byte >> 4];
    out[1] = kDigits[byte & 0x0F];
    out[2] = ' ';
    out += 3;
  }
  return out;
}

// "0x" and `digits` hexadecimal digits, leading zeros included.
template <class Char>
Char* PutHexNumber(std::uint64_t value, std::size_t digits, Char* out) {
  *out++ = '0';
  *out++ = 'x';
  for (std::size_t at = digits; at-- > 0; value >>= 4) out[at] = kDigits[value & 0x0F];
  return out + digits;
}

// "0x", eight hexadecimal digits, " (", the signed decimal, ")": 24
// characters at most.
template <class Char>
Char* PutHexAndDecimal(std::uint32_t value, Char* out) {
  out = PutHexNumber(value, 8, out);
  *out++ = ' ';
  *out++ = '(';
  // The decimal written from its end, the sign included: at most 11 characters.
  Char decimal[11];
  Char* first = std::end(decimal);
  const auto signedValue = static_cast<std::int32_t>(value);
  std::uint32_t magnitude = signedValue < 0 ? 0u - value : value;
  do {
    *--first = static_cast<Char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (signedValue < 0) *--first = '-';
  out = std::copy(first, std::end(decimal), out);
  *out++ = ')';
  return out;
}

template <class Char>
Char* PutNumber(std::uint32_t type, std::span<const std::uint8_t> data, Char* out) {
  switch (type) {
    case kDword: {
      const auto b = Padded<4>(data);
      return PutHexAndDecimal(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24, out);
    }
    case kDwordBigEndian: {
      const auto b = Padded<4>(data);
      return PutHexAndDecimal(std::uint32_t{b[0]} << 24 | b[1] << 16 | b[2] << 8 | b[3], out);
    }
    default: {  // kQword
      const auto b = Padded<8>(data);
      std::uint64_t value = 0;
      for (std::size_t at = 8; at-- > 0;) value = value << 8 | b[at];
      return PutHexNumber(value, 16, out);
    }
  }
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
    case kResourceRequirementsList: {
      if (data.empty()) return;
      const std::size_t start = text.size();
      text.resize(start + data.size() * 3);
      PutHexBytes(data, text.data() + start);
      text.pop_back();  // the last byte's space
      return;
    }
    case kDword:
    case kDwordBigEndian:
    case kQword: {
      char16_t number[kMostNumberText];
      text.append(number, PutNumber(type, data, number));
      return;
    }
    case kMultiString:
      return AppendMultiString(data, text);
    default:  // REG_NONE and unknown types
      return AppendAnsiUpToZero(codePages, data, text);
  }
}

ValueTextForm ValueTextFormOf(std::uint32_t type) {
  switch (type) {
    case kBinary:
    case kResourceList:
    case kFullResourceDescriptor:
    case kResourceRequirementsList:
      return ValueTextForm::kHexBytes;
    case kDword:
    case kDwordBigEndian:
    case kQword:
      return ValueTextForm::kNumber;
    default:
      return ValueTextForm::kText;
  }
}

char* PutHexByteText(std::span<const std::uint8_t> data, char* out) { return PutHexBytes(data, out); }

char* PutNumberText(std::uint32_t type, std::span<const std::uint8_t> data, char* out) {
  return PutNumber(type, data, out);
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
