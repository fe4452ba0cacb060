#include "host/redaction/redaction_rules.h"

#include <algorithm>
#include <iterator>

#include "host/common/markup.h"

namespace ulhost {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHex(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsWordChar(char16_t c) { return IsDigit(c) || IsLetter(c) || c == u'_'; }
int HexValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  return (c | 0x20) - u'a' + 10;
}
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
char16_t At(std::u16string_view text, std::size_t i) { return i < text.size() ? text[i] : u'\0'; }
char16_t Before(std::u16string_view text, std::size_t i) { return i > 0 ? text[i - 1] : u'\0'; }

bool SameIgnoringCase(std::u16string_view text, std::size_t at, std::u16string_view name) {
  if (at + name.size() > text.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (Lower(text[at + i]) != Lower(name[i])) return false;
  }
  return true;
}

// --- MAC addresses and BSSIDs -------------------------------------------
// Three spellings: "00:1B:21:A0:05:3C" (or with "-"), "001B21A0053C" and
// "001b.21a0.053c". A GUID's last group is twelve hex digits too; the "-"
// before it keeps it out, as does any longer run of hex digits or groups.

struct MacForm {
  std::size_t length;
  std::size_t groupDigits;  // hex digits between separators; 12: none
};
constexpr MacForm kMacForms[] = {{17, 2}, {12, 12}, {14, 4}};

bool MatchMac(std::u16string_view text, std::size_t at, const MacForm& form, std::array<std::uint8_t, 6>& mac,
              char16_t& separator) {
  if (at + form.length > text.size()) return false;
  separator = u'\0';
  std::size_t digits = 0;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < form.length; ++i) {
    const char16_t c = text[at + i];
    const bool separatorPlace = form.groupDigits != 12 && (i + 1) % (form.groupDigits + 1) == 0;
    if (separatorPlace) {
      const bool allowed = form.groupDigits == 2 ? (c == u':' || c == u'-') : c == u'.';
      if (!allowed || (separator != u'\0' && c != separator)) return false;
      separator = c;
    } else {
      if (!IsHex(c)) return false;
      value = value << 4 | static_cast<std::uint64_t>(HexValue(c));
      ++digits;
    }
  }
  if (digits != 12) return false;
  for (int i = 0; i < 6; ++i) mac[i] = static_cast<std::uint8_t>(value >> (40 - 8 * i));
  return true;
}

bool MacBoundaries(std::u16string_view text, std::size_t start, std::size_t end, char16_t separator) {
  const char16_t before = Before(text, start), after = At(text, end);
  if (IsWordChar(before) || IsWordChar(after)) return false;
  if (separator == u'\0') {
    if (before == u'-' || before == u'{' || after == u'-' || after == u'}') return false;
  } else if ((before == separator && IsHex(Before(text, start - 1))) ||
             (after == separator && IsHex(At(text, end + 1)))) {
    return false;
  }
  return true;
}

void FindMacs(Redactor& redactor, RedactedKind kind, std::u16string_view text, std::vector<Redaction>& out) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsHex(text[at]) || IsWordChar(Before(text, at))) continue;
    for (const MacForm& form : kMacForms) {
      std::array<std::uint8_t, 6> mac;
      char16_t separator;
      if (!MatchMac(text, at, form, mac, separator) || !MacBoundaries(text, at, at + form.length, separator)) continue;
      const std::u16string_view original = text.substr(at, form.length);
      // A bare run of twelve decimal digits or letters alone is a number or
      // a word far more often than an address, unless the report named it.
      if (separator == u'\0' && !redactor.IsLearnedMac(mac) &&
          (std::none_of(original.begin(), original.end(), IsLetter) ||
           std::none_of(original.begin(), original.end(), IsDigit))) {
        continue;
      }
      // Everyone's and no one's addresses say nothing about the user.
      if (std::all_of(mac.begin(), mac.end(), [](std::uint8_t b) { return b == 0; }) ||
          std::all_of(mac.begin(), mac.end(), [](std::uint8_t b) { return b == 0xFF; })) {
        continue;
      }
      bool already = false;
      const std::u16string hex = redactor.MacPseudonym(mac, &already);
      if (already) continue;
      // The pseudonym in the original's spelling: its separators, its case.
      const bool lower =
          std::any_of(original.begin(), original.end(), [](char16_t c) { return c >= u'a' && c <= u'f'; });
      std::u16string spelled;
      std::size_t digit = 0;
      for (const char16_t c : original) {
        if (IsHex(c)) {
          spelled += lower ? Lower(hex[digit]) : hex[digit];
          ++digit;
        } else {
          spelled += c;
        }
      }
      out.push_back({at, at + form.length, std::move(spelled), kind, {}});
      at += form.length - 1;
      break;
    }
  }
}

// --- IPv4 ------------------------------------------------------------------
// A dotted quad of numbers up to 255, not inside a longer dotted sequence,
// and not a version the report gave (12.4.0.21 is a driver's).

bool ParseQuad(std::u16string_view text, std::size_t at, std::size_t& end, std::uint32_t& address) {
  address = 0;
  std::size_t i = at;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (At(text, i) != u'.') return false;
      ++i;
    }
    std::size_t digits = 0;
    unsigned value = 0;
    while (digits < 3 && IsDigit(At(text, i))) {
      value = value * 10 + (text[i] - u'0');
      ++i;
      ++digits;
    }
    if (digits == 0 || value > 255 || IsDigit(At(text, i))) return false;
    address = address << 8 | value;
  }
  end = i;
  return true;
}

// A number named as a version where it stands: "DriverVersion"="12.4.0.21",
// <Version>1.2.3.4, "version 9.2.1.7".
bool NamedAsVersion(std::u16string_view text, std::size_t at) {
  std::size_t i = at;
  for (int skipped = 0;
       i > 0 && skipped < 4 && std::u16string_view(u" \"'=:>").find(text[i - 1]) != std::u16string_view::npos;
       ++skipped)
    --i;
  constexpr std::u16string_view kVersion = u"version";
  return i >= kVersion.size() && SameIgnoringCase(text, i - kVersion.size(), kVersion);
}

bool IsMask(std::uint32_t address) { return (~address & (~address + 1)) == 0; }

void FindIpv4(Redactor& redactor, RedactedKind kind, std::u16string_view text, std::vector<Redaction>& out) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t before = Before(text, at);
    if (!IsDigit(text[at]) || IsDigit(before) || IsLetter(before) ||
        (before == u'.' && IsDigit(Before(text, at - 1)))) {
      continue;
    }
    std::size_t end;
    std::uint32_t address;
    if (!ParseQuad(text, at, end, address)) continue;
    // Inside a longer dotted sequence only an address of the report's own
    // counts, as packet traces write it before its port: 10.20.31.147.53.
    const bool longer = At(text, end) == u'.' && IsDigit(At(text, end + 1));
    if ((longer && !redactor.IsLearnedIpv4(address)) || IsLetter(At(text, end))) {
      at = end;
      continue;
    }
    const std::u16string_view original = text.substr(at, end - at);
    // Masks, loopback and the unspecified address say nothing about anyone.
    if (redactor.IsVersion(original) || NamedAsVersion(text, at) || IsMask(address) || (address >> 24) == 127) {
      at = end - 1;
      continue;
    }
    bool already = false;
    std::u16string pseudonym = redactor.Ipv4Pseudonym(address, &already);
    if (!already) out.push_back({at, end, std::move(pseudonym), kind, {}});
    at = end - 1;
  }
}

// --- IPv6 ------------------------------------------------------------------

bool IsIpv6Char(char16_t c) { return IsHex(c) || c == u':'; }

void FindIpv6(Redactor& redactor, RedactedKind kind, std::u16string_view text, std::vector<Redaction>& out) {
  for (std::size_t at = 0; at < text.size();) {
    if (!IsIpv6Char(text[at]) || IsWordChar(Before(text, at)) || Before(text, at) == u':') {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && IsIpv6Char(text[end])) ++end;
    // A scope ("%12") ends the address; anything else word-like joins it to
    // a longer word ("std::string").
    std::array<std::uint8_t, 16> address;
    if (!IsWordChar(At(text, end)) && ParseIpv6(text.substr(at, end - at), address)) {
      const bool unspecified = std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; });
      const bool loopback =
          std::all_of(address.begin(), address.end() - 1, [](std::uint8_t b) { return b == 0; }) && address[15] == 1;
      bool already = false;
      if (!unspecified && !loopback) {
        std::u16string pseudonym = redactor.Ipv6Pseudonym(address, &already);
        if (!already) out.push_back({at, end, std::move(pseudonym), kind, {}});
      }
    }
    at = end;
  }
}

// --- Names -----------------------------------------------------------------
// The names the report and the machine gave, wherever they stand, in any
// case of A to Z and in their XML-escaped spellings. A name that begins or
// ends with a letter or digit must not run on into a longer word there.

void FindNames(Redactor& redactor, RedactedKind kind, std::u16string_view text, std::vector<Redaction>& out) {
  for (const auto& [name, nameKind] : redactor.names()) {
    if (nameKind != kind) continue;
    // As the bundle's documents spell it: as it is (CDATA, the editor's
    // exports, the logs), in the report's element content, in the registry
    // export's attribute values.
    const std::u16string spellings[] = {name, EscapeXml(name), EscapeXmlAttribute(name)};
    for (std::size_t i = 0; i < std::size(spellings); ++i) {
      const std::u16string& spelling = spellings[i];
      if (std::find(spellings, spellings + i, spelling) != spellings + i) continue;
      for (std::size_t at = 0; at + spelling.size() <= text.size(); ++at) {
        if (Lower(text[at]) != Lower(spelling[0]) || !SameIgnoringCase(text, at, spelling)) continue;
        const std::size_t end = at + spelling.size();
        if ((IsWordChar(spelling.front()) && IsWordChar(Before(text, at))) ||
            (IsWordChar(spelling.back()) && IsWordChar(At(text, end)))) {
          continue;
        }
        out.push_back({at, end, {}, kind, name});
        at = end - 1;
      }
    }
  }
}

// A path separator as paths are written, in a registry export too: "\",
// "\\" or "/". Returns its length, 0 for none.
std::size_t Separator(std::u16string_view text, std::size_t at) {
  if (At(text, at) == u'/') return 1;
  if (At(text, at) != u'\\') return 0;
  return At(text, at + 1) == u'\\' ? 2 : 1;
}

// "C:\Users\NAME\": whoever's profile folder a path names. The folders that
// belong to no one stay.
void FindProfilePaths(Redactor& redactor, RedactedKind kind, std::u16string_view text, std::vector<Redaction>& out) {
  static constexpr std::u16string_view kShared[] = {u"public", u"default", u"default user", u"all users"};
  for (std::size_t at = 0; at + 9 < text.size(); ++at) {
    if (!IsLetter(text[at]) || text[at + 1] != u':' || IsLetter(Before(text, at))) continue;
    const std::size_t first = Separator(text, at + 2);
    if (first == 0 || !SameIgnoringCase(text, at + 2 + first, u"users")) continue;
    const std::size_t second = Separator(text, at + 2 + first + 5);
    if (second == 0) continue;
    const std::size_t start = at + 2 + first + 5 + second;
    std::size_t end = start;
    while (end < text.size() && text[end] != u'\\' && text[end] != u'/' && text[end] != u'"' && text[end] != u'<' &&
           text[end] != u'\r' && text[end] != u'\n' && text[end] != u'\t') {
      ++end;
    }
    const std::u16string_view name = text.substr(start, end - start);
    bool shared = name.empty();
    for (const std::u16string_view common : kShared)
      shared = shared || (name.size() == common.size() && SameIgnoringCase(name, 0, common));
    if (shared || name.starts_with(u"user-")) continue;
    redactor.AddName(name, kind);
    out.push_back({start, end, {}, kind, std::u16string(name)});
    at = end;
  }
}

constexpr RedactionRule kRules[] = {
    {RedactedKind::Mac, "MAC addresses and BSSIDs", FindMacs},
    {RedactedKind::Ipv6, "IPv6 addresses", FindIpv6},
    {RedactedKind::Ipv4, "IPv4 addresses", FindIpv4},
    {RedactedKind::UserName, "user names", FindProfilePaths},
    {RedactedKind::UserName, "user names", FindNames},
    {RedactedKind::NetworkName, "network and profile names", FindNames},
    {RedactedKind::ComputerName, "computer names", FindNames},
    {RedactedKind::DnsDomain, "DNS domains", FindNames},
};

}  // namespace

std::span<const RedactionRule> RedactionRules() { return kRules; }

std::string_view RedactedKindName(RedactedKind kind) {
  for (const RedactionRule& rule : kRules) {
    if (rule.kind == kind) return rule.name;
  }
  return "";
}

bool ParseMac(std::u16string_view text, std::array<std::uint8_t, 6>& mac) {
  char16_t separator;
  for (const MacForm& form : kMacForms) {
    if (text.size() == form.length && MatchMac(text, 0, form, mac, separator)) return true;
  }
  return false;
}

bool ParseIpv4(std::u16string_view text, std::uint32_t& address) {
  std::size_t end;
  return ParseQuad(text, 0, end, address) && end == text.size();
}

bool ParseIpv6(std::u16string_view text, std::array<std::uint8_t, 16>& address) {
  std::vector<std::uint16_t> head, tail;
  bool compressed = false;
  std::size_t i = 0;
  if (text.starts_with(u"::")) {
    compressed = true;
    i = 2;
  }
  while (i < text.size()) {
    std::size_t digits = 0;
    unsigned value = 0;
    while (i < text.size() && IsHex(text[i]) && digits < 5) {
      value = value << 4 | static_cast<unsigned>(HexValue(text[i]));
      ++i;
      ++digits;
    }
    if (digits == 0 || digits > 4) return false;
    (compressed ? tail : head).push_back(static_cast<std::uint16_t>(value));
    if (i == text.size()) break;
    if (text[i] != u':') return false;
    ++i;
    if (At(text, i) == u':') {
      if (compressed) return false;
      compressed = true;
      ++i;
    } else if (i == text.size()) {
      return false;
    }
  }
  // Without "::" all eight groups are needed, so clock times ("09:14:02")
  // and MAC addresses are no IPv6 addresses.
  const std::size_t groups = head.size() + tail.size();
  if (compressed ? groups > 7 : groups != 8) return false;
  address.fill(0);
  for (std::size_t g = 0; g < head.size(); ++g) {
    address[2 * g] = static_cast<std::uint8_t>(head[g] >> 8);
    address[2 * g + 1] = static_cast<std::uint8_t>(head[g]);
  }
  for (std::size_t g = 0; g < tail.size(); ++g) {
    const std::size_t at = 8 - tail.size() + g;
    address[2 * at] = static_cast<std::uint8_t>(tail[g] >> 8);
    address[2 * at + 1] = static_cast<std::uint8_t>(tail[g]);
  }
  return true;
}

}  // namespace ulhost
