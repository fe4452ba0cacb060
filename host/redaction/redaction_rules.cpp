#include "host/redaction/redaction_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "host/redaction/name_spellings.h"
#include "host/redaction/unit_search.h"

namespace ulhost {
namespace {

// What each ASCII character is to the rules, looked up rather than
// compared: the rules ask it of nearly every character of a text.
enum : std::uint8_t { kDigit = 1, kHexLetter = 2, kLetter = 4, kUnderscore = 8 };
constexpr std::array<std::uint8_t, 128> kAscii = [] {
  std::array<std::uint8_t, 128> table{};
  for (char c = '0'; c <= '9'; ++c) table[c] = kDigit;
  for (char c = 'a'; c <= 'z'; ++c) table[c] = table[c - 32] = c <= 'f' ? kLetter | kHexLetter : kLetter;
  table['_'] = kUnderscore;
  return table;
}();
bool Is(char16_t c, std::uint8_t classes) { return c < 128 && (kAscii[c] & classes) != 0; }

bool IsDigit(char16_t c) { return Is(c, kDigit); }
bool IsHex(char16_t c) { return Is(c, kDigit | kHexLetter); }
bool IsLetter(char16_t c) { return Is(c, kLetter); }
bool IsWordChar(char16_t c) { return Is(c, kDigit | kLetter | kUnderscore); }
int HexValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  return (c | 0x20) - u'a' + 10;
}
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
char16_t At(std::u16string_view text, std::size_t i) { return i < text.size() ? text[i] : u'\0'; }
char16_t Before(std::u16string_view text, std::size_t i) { return i > 0 && i <= text.size() ? text[i - 1] : u'\0'; }

bool SameIgnoringCase(std::u16string_view text, std::size_t at, std::u16string_view name) {
  if (at + name.size() > text.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (Lower(text[at + i]) != Lower(name[i])) return false;
  }
  return true;
}

// "ESC[0;32m": a terminal's colour code ends just before `at`.
bool AfterColourCode(std::u16string_view text, std::size_t at) {
  if (Before(text, at) != u'm') return false;
  std::size_t i = at - 1;
  while (i > 0 && (IsDigit(text[i - 1]) || text[i - 1] == u';')) --i;
  return i >= 2 && text[i - 1] == u'[' && text[i - 2] == 0x1B;
}

// --- Secrets -----------------------------------------------------------------
// The values of fields that hold passwords, keys and tokens, wherever such a
// field is written as name=value, name: value, "name"="value" or as JSON.

constexpr std::u16string_view kSecretFields[] = {u"keymaterial", u"password", u"passwd", u"passphrase",
                                                 u"psk",         u"secret",   u"token",  u"authorization"};

bool IsSecretName(std::u16string_view name) {
  const std::size_t colon = name.find(u':');  // a namespace prefix
  if (colon != std::u16string_view::npos) name = name.substr(colon + 1);
  for (const std::u16string_view field : kSecretFields) {
    if (name.size() >= field.size() && SameIgnoringCase(name, name.size() - field.size(), field) &&
        (name.size() == field.size() || !IsLetter(name[name.size() - field.size() - 1]) ||
         (name[name.size() - field.size()] >= u'A' && name[name.size() - field.size()] <= u'Z'))) {
      return true;
    }
  }
  return false;
}

void FindSecrets(Redactor&, RuleScratch&, std::u16string_view text, std::vector<Redaction>& out) {
  // A field of its own, or the last word of a longer name: wpa_psk,
  // AccessToken. Only the fields' first letters, not after a digit nor
  // inside a word but as a capital, and their second letters, can open one.
  const auto openings = [&](const UnitBlock& block, std::size_t base) {
    const char16_t before = Before(text, base);
    const std::uint64_t letter = block.Letters() << 1 | (IsLetter(before) ? 1 : 0);
    const std::uint64_t digit = block.Between('0', '9') << 1 | (IsDigit(before) ? 1 : 0);
    return block.AnyOfIgnoringCase("kpsta") & ~digit & (~letter | block.Between('A', 'Z')) &
           block.AnyOfIgnoringCase("easou") >> 1;
  };
  ForEachOpening(text, openings, [&](std::size_t at) {
    std::u16string_view field;
    for (const std::u16string_view candidate : kSecretFields) {
      if (SameIgnoringCase(text, at, candidate) && !IsLetter(At(text, at + candidate.size())) &&
          !IsDigit(At(text, at + candidate.size()))) {
        field = candidate;
        break;
      }
    }
    if (field.empty()) return at + 1;
    std::size_t i = at + field.size();
    if (At(text, i) == u'"' || At(text, i) == u'\'') ++i;
    while (At(text, i) == u' ') ++i;
    if (At(text, i) != u'=' && At(text, i) != u':') return at + 1;
    ++i;
    while (At(text, i) == u' ') ++i;
    std::size_t start = i, end;
    const char16_t quote = At(text, i);
    if (field == u"authorization") {
      end = start;
      while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    } else if (quote == u'"' || quote == u'\'') {
      start = i + 1;
      end = start;
      while (end < text.size() && text[end] != quote && text[end] != u'\r' && text[end] != u'\n') {
        end += text[end] == u'\\' && end + 1 < text.size() ? 2 : 1;
      }
      end = std::min(end, text.size());
    } else {
      end = start;
      while (end < text.size() && std::u16string_view(u" \t\r\n;,&<\"'").find(text[end]) == std::u16string_view::npos)
        ++end;
    }
    if (end == start) return at + 1;
    out.push_back({start, end, u"[redacted]", RedactedKind::Secret, {}});
    return end + 1;
  });
}

// --- What the report and the files taught --------------------------------
// Names, the LDAP form of the domains and the report's MAC addresses, in
// every spelling at once. A name must stand as a token of its own: not
// inside a longer word of letters and digits.

// The pseudonym in the original's spelling: its separators, its groups, its
// case, its dropped leading zeros. Written into `out`.
void SpellLike(std::u16string_view original, const std::array<std::uint8_t, 6>& mac, std::u16string& out) {
  std::size_t groups = 0;
  bool lower = false;
  for (std::size_t i = 0; i < original.size(); ++i) {
    const char16_t c = original[i];
    if (IsHex(c) && (i == 0 || !IsHex(original[i - 1]))) ++groups;
    lower = lower || (c >= u'a' && c <= u'f');
  }
  const std::size_t bytesPerGroup = groups == 0 ? 6 : 6 / std::min<std::size_t>(6, groups);
  const char* const digit = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  // At most two digits for each unit of the original and each byte.
  out.resize(original.size() + 12);
  char16_t* const first = out.data();
  char16_t* o = first;
  std::size_t byte = 0;
  for (std::size_t i = 0; i < original.size();) {
    if (!IsHex(original[i])) {
      *o++ = original[i++];
      continue;
    }
    std::size_t end = i;
    while (end < original.size() && IsHex(original[end])) ++end;
    char16_t* const digits = o;
    for (std::size_t b = 0; b < bytesPerGroup && byte < 6; ++b, ++byte) {
      *o++ = static_cast<char16_t>(digit[mac[byte] >> 4]);
      *o++ = static_cast<char16_t>(digit[mac[byte] & 0xF]);
    }
    if (end - i == 1 && o - digits == 2 && *digits == u'0') {
      digits[0] = digits[1];
      --o;
    }
    i = end;
  }
  out.resize(static_cast<std::size_t>(o - first));
}

std::u16string_view SpelledLike(RuleScratch& scratch, std::u16string_view original,
                                const std::array<std::uint8_t, 6>& mac) {
  std::u16string& spelled = scratch.Text();
  SpellLike(original, mac, spelled);
  return scratch.Keep(spelled);
}

// An address is mostly written one way or two all through a text (as the
// report writes it, as a log does): its pseudonym is spelled once for each
// of the first few ways it is met.
template <typename Made>
std::u16string_view SpelledOnce(RuleScratch& scratch, RuleScratch::Ways& kept, std::u16string_view original,
                                Made made) {
  for (std::size_t k = 0; k < kept.count; ++k)
    if (kept.ways[k].original == original) return kept.ways[k].spelled;
  if (kept.count == kept.ways.size()) return SpelledLike(scratch, original, made());
  RuleScratch::Spelled& way = kept.ways[kept.count++];
  way.original = original;
  SpellLike(original, made(), way.spelled);
  return way.spelled;
}

// For the report's address at `index`.
std::u16string_view SpelledLearned(RuleScratch& scratch, std::uint32_t index, std::u16string_view original,
                                   const std::array<std::uint8_t, 6>& mac) {
  std::deque<RuleScratch::Ways>& learned = scratch.LearnedSpellings();
  if (learned.size() <= index) learned.resize(index + 1);
  return SpelledOnce(scratch, learned[index], original, [&] { return mac; });
}

// For an address the report did not name, for the first few met.
std::u16string_view SpelledOther(Redactor& redactor, RuleScratch& scratch, std::u16string_view original,
                                 const std::array<std::uint8_t, 6>& mac) {
  constexpr std::size_t kMostKept = 1 << 12;
  const auto made = [&] { return redactor.MacPseudonym(mac); };
  std::uint64_t value = 0;
  for (const std::uint8_t byte : mac) value = value << 8 | byte;
  std::unordered_map<std::uint64_t, RuleScratch::Ways>& others = scratch.OtherSpellings();
  auto kept = others.find(value);
  if (kept == others.end()) {
    if (others.size() == kMostKept) return SpelledLike(scratch, original, made());
    kept = others.emplace(value, RuleScratch::Ways{}).first;
  }
  return SpelledOnce(scratch, kept->second, original, made);
}

// What the one pass over the text found is in its lane's scratch.
void FindLearned(Redactor& redactor, RuleScratch& scratch, std::u16string_view text, std::vector<Redaction>& out) {
  const std::vector<TextAutomaton::Match>& matches = scratch.Matches();
  std::vector<RuleScratch::LearnedMac>& macs = scratch.LearnedMacs();
  macs.clear();
  for (const TextAutomaton::Match& match : matches) {
    const Redactor::Spelling& spelling = redactor.SpellingOf(match.id);
    if (spelling.target == Redactor::Spelling::Target::Mac) {
      // Glued to anything, but not one run of groups with more before or
      // after it.
      const char16_t first = text[match.start], last = text[match.end - 1];
      const std::u16string_view original = text.substr(match.start, match.end - match.start);
      const auto separator = std::find_if(original.begin(), original.end(), [](char16_t c) { return !IsHex(c); });
      if (separator != original.end() && IsHex(first) && IsHex(last) &&
          ((Before(text, match.start) == *separator && IsHex(Before(text, match.start - 1))) ||
           (At(text, match.end) == *separator && IsHex(At(text, match.end + 1))))) {
        continue;
      }
      const std::array<std::uint8_t, 6>& made = redactor.LearnedMacPseudonym(spelling.index);
      out.push_back({match.start,
                     match.end,
                     SpelledLearned(scratch, spelling.index, text.substr(match.start, match.end - match.start), made),
                     RedactedKind::Mac,
                     {}});
      macs.push_back({match.start, match.end, spelling.index});
      continue;
    }
    if ((redactor.IsWord(text[match.start]) && match.start > 0 && redactor.IsWord(text[match.start - 1])) ||
        (redactor.IsWord(text[match.end - 1]) && match.end < text.size() && redactor.IsWord(text[match.end]))) {
      continue;
    }
    const Redactor::LearnedName& name = redactor.NameAt(spelling.index);
    if (spelling.target == Redactor::Spelling::Target::DomainDn) {
      out.push_back(
          {match.start, match.end, scratch.Keep(u"DC=" + redactor.LearnedPseudonym(spelling.index)), name.kind, {}});
    } else {
      out.push_back({match.start, match.end, {}, name.kind, name.name, spelling.index});
    }
  }
  // For the MAC rule, which finds them again: by where they start.
  std::sort(macs.begin(), macs.end(),
            [](const RuleScratch::LearnedMac& a, const RuleScratch::LearnedMac& b) { return a.start < b.start; });
}

// --- MAC addresses and BSSIDs -------------------------------------------
// Six bytes in two hex digits each with ":", "-" or a space between them
// (with ":" or "-" also without leading zeros), twelve digits alone or after
// "0x", "001b.21a0.053c" and "001b21-a0053c". A GUID's last group is twelve
// hex digits too; the "-" before it keeps it out, as does any longer run of
// hex digits or groups.

// At most seven groups are read: one more than a MAC address has.
struct Groups {
  std::size_t end = 0;
  char16_t separator = 0;
  std::size_t count = 0;
  std::array<std::size_t, 7> lengths{};
  std::size_t size() const { return count; }
};

Groups ReadGroups(std::u16string_view text, std::size_t at) {
  Groups groups;
  std::size_t i = at;
  for (;;) {
    std::size_t end = i;
    while (end < text.size() && IsHex(text[end]) && end - i <= 12) ++end;
    groups.lengths[groups.count++] = end - i;
    i = end;
    const char16_t next = At(text, i);
    const bool separator = next == u':' || next == u'-' || next == u'.' || next == u' ';
    if (!separator || !IsHex(At(text, i + 1)) || groups.count >= groups.lengths.size() ||
        (groups.separator != 0 && next != groups.separator)) {
      break;
    }
    groups.separator = next;
    ++i;
  }
  groups.end = i;
  return groups;
}

bool MacShape(const Groups& groups) {
  const auto& l = groups.lengths;
  const auto all = [&](std::size_t low, std::size_t high) {
    return std::all_of(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(groups.count),
                       [&](std::size_t n) { return n >= low && n <= high; });
  };
  switch (groups.count) {
    case 1:
      return l[0] == 12;
    case 2:
      return groups.separator == u'-' && l[0] == 6 && l[1] == 6;
    case 3:
      return groups.separator == u'.' && all(4, 4);
    case 6:
      if (groups.separator == u':' || groups.separator == u'-') return all(1, 2);
      return all(2, 2);
    default:
      return false;
  }
}

bool ParseMacGroups(std::u16string_view text, std::size_t at, const Groups& groups, std::array<std::uint8_t, 6>& mac) {
  std::uint64_t value = 0;
  std::size_t i = at;
  const std::size_t perGroup = 12 / groups.count;
  for (std::size_t g = 0; g < groups.count; ++g) {
    const std::size_t length = groups.lengths[g];
    std::uint64_t group = 0;
    for (std::size_t k = 0; k < length; ++k) group = group << 4 | static_cast<std::uint64_t>(HexValue(text[i + k]));
    value = value << (4 * perGroup) | group;
    i += length + 1;
  }
  for (int b = 0; b < 6; ++b) mac[b] = static_cast<std::uint8_t>(value >> (40 - 8 * b));
  return true;
}

// Where an address can open: a run of hex digits not glued to more before
// it, of a length MacShape allows, and but for 12 with the separator after
// it that the length allows and a digit past that. One digit goes on with
// ":" or "-", four with ".", six with "-"; two need a second group of one or
// two digits and the same separator after it.
std::uint64_t MacOpenings(const UnitBlock& block, bool hexBefore) {
  const std::uint64_t hex = block.Hex(), colon = block.Equal(':'), dash = block.Equal('-'), dot = block.Equal('.'),
                      space = block.Equal(' ');
  // Bit i of runN: N digits from unit i on.
  const std::uint64_t run1 = hex, run2 = run1 & hex >> 1, run4 = run2 & run2 >> 2, run6 = run4 & run2 >> 4,
                      run12 = run6 & run6 >> 6;
  const auto twoAhead = [&](std::uint64_t separator) { return separator >> 2 & (separator >> 4 | separator >> 5); };
  const std::uint64_t openings =
      (run1 & (colon | dash) >> 1 & hex >> 2) |
      (run2 & hex >> 3 & (twoAhead(colon) | twoAhead(dash) | twoAhead(dot) | twoAhead(space))) |
      (run4 & dot >> 4 & hex >> 5) | (run6 & dash >> 6 & hex >> 7) | (run12 & ~(hex >> 12));
  return hex & ~(hex << 1 | (hexBefore ? 1 : 0)) & openings;
}

void FindMacs(Redactor& redactor, RuleScratch& scratch, std::u16string_view text, std::vector<Redaction>& out) {
  // The learned rule searched the text before, in the same lane.
  const std::vector<RuleScratch::LearnedMac>& learned = scratch.LearnedMacs();
  std::size_t nextLearned = 0;
  // Glued to a word before it is fine ("STA_", "0x", a colour code), but
  // not inside a longer run of hex digits.
  const auto openings = [&](const UnitBlock& block, std::size_t base) {
    return MacOpenings(block, IsHex(Before(text, base)));
  };
  ForEachOpening(text, openings, [&](std::size_t at) {
    const char16_t before = Before(text, at);
    const Groups groups = ReadGroups(text, at);
    if (!MacShape(groups)) return at + 1;
    const std::size_t end = groups.end;
    const char16_t after = At(text, end);
    if (IsHex(after) || IsDigit(after)) return at + 1;
    // Inside a longer run of groups, or a GUID's last group.
    if (groups.separator != 0 && before == groups.separator) return at + 1;
    if (before == u'-' || before == u'{' || after == u'}') {
      if (groups.count == 1 || groups.count == 2) return at + 1;
    }
    if (groups.separator != 0 && after == groups.separator && IsHex(At(text, end + 1))) return at + 1;
    std::array<std::uint8_t, 6> mac;
    ParseMacGroups(text, at, groups, mac);
    const std::u16string_view original = text.substr(at, end - at);
    // A run of twelve decimal digits or letters alone is a number or a word
    // far more often than an address, unless the report named it.
    const bool loose = groups.count <= 2 || groups.separator == u'.' || groups.separator == u' ';
    if (loose && groups.count != 3 && !redactor.IsLearnedMac(mac) &&
        (std::none_of(original.begin(), original.end(), IsLetter) ||
         std::none_of(original.begin(), original.end(), IsDigit))) {
      return at + 1;
    }
    // Everyone's and no one's addresses say nothing about the user.
    if (std::all_of(mac.begin(), mac.end(), [](std::uint8_t b) { return b == 0; }) ||
        std::all_of(mac.begin(), mac.end(), [](std::uint8_t b) { return b == 0xFF; })) {
      return at + 1;
    }
    // The learned rule found the same address in the same place, and its
    // replacement, earlier in the table, is the one that stands.
    while (nextLearned < learned.size() && learned[nextLearned].start < at) ++nextLearned;
    bool found = false;
    for (std::size_t k = nextLearned; k < learned.size() && learned[k].start == at && !found; ++k)
      found = learned[k].end == end && redactor.MacAt(learned[k].index) == mac;
    if (!found) out.push_back({at, end, SpelledOther(redactor, scratch, original, mac), RedactedKind::Mac, {}});
    return end;
  });
}

// --- IPv4 ------------------------------------------------------------------
// A dotted quad of numbers up to 255, not inside a longer dotted sequence,
// and not a version the report gave (12.4.0.21 is a driver's). Also glued to
// a word before it, in a host name's dashed form (ip-10-20-31-147), before a
// port as packet traces write it, and reversed before ".in-addr.arpa".

bool ParseQuad(std::u16string_view text, std::size_t at, std::size_t& end, std::uint32_t& address,
               char16_t separator = u'.') {
  address = 0;
  std::size_t i = at;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (At(text, i) != separator) return false;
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
// <Version>1.2.3.4, "version 9.2.1.7", v1.2.3.4.
bool NamedAsVersion(std::u16string_view text, std::size_t at) {
  if ((Before(text, at) == u'v' || Before(text, at) == u'V') && !IsLetter(Before(text, at - 1))) return true;
  std::size_t i = at;
  for (int skipped = 0;
       i > 0 && skipped < 4 && std::u16string_view(u" \"'=:>").find(text[i - 1]) != std::u16string_view::npos;
       ++skipped)
    --i;
  constexpr std::u16string_view kVersion = u"version";
  return i >= kVersion.size() && SameIgnoringCase(text, i - kVersion.size(), kVersion);
}

bool IsMask(std::uint32_t address) { return (~address & (~address + 1)) == 0; }

std::uint32_t Reversed(std::uint32_t a) { return (a >> 24) | ((a >> 8) & 0xFF00) | ((a << 8) & 0xFF0000) | (a << 24); }

// A port after the address, as a packet trace writes it: "10.1.2.3.443 >"
// or "> 10.1.2.3.443:".
bool TracePort(std::u16string_view text, std::size_t start, std::size_t end) {
  std::size_t i = end + 1, digits = 0;
  while (IsDigit(At(text, i)) && digits < 6) ++i, ++digits;
  if (digits == 0 || digits > 5 || (At(text, i) == u'.' && IsDigit(At(text, i + 1)))) return false;
  const bool before = start >= 2 && text[start - 1] == u' ' && text[start - 2] == u'>';
  const bool after = At(text, i) == u':' || (At(text, i) == u' ' && At(text, i + 1) == u'>');
  return before || after;
}

void FindIpv4(Redactor& redactor, RuleScratch& scratch, std::u16string_view text, std::vector<Redaction>& out) {
  // Only a run of one to three digits before a dot or a dash, as ParseQuad
  // reads the first number, can open an address.
  const auto openings = [&](const UnitBlock& block, std::size_t base) {
    const std::uint64_t digit = block.Between('0', '9'), next = block.AnyOf(".-");
    const std::uint64_t starts = digit & ~(digit << 1 | (IsDigit(Before(text, base)) ? 1 : 0));
    return starts & (next >> 1 | (digit >> 1 & (next >> 2 | (digit >> 2 & next >> 3))));
  };
  ForEachOpening(text, openings, [&](std::size_t at) {
    const char16_t before = Before(text, at);
    if (before == u'.' && IsDigit(Before(text, at - 1))) return at + 1;
    std::size_t end;
    std::uint32_t address;
    // The dashed form of a host name: a word, a dash, the address.
    if (before == u'-' && IsLetter(Before(text, at - 1)) && ParseQuad(text, at, end, address, u'-') &&
        !(At(text, end) == u'-' && IsDigit(At(text, end + 1))) && !IsWordChar(At(text, end))) {
      std::u16string pseudonym = redactor.Ipv4Pseudonym(address);
      std::replace(pseudonym.begin(), pseudonym.end(), u'.', u'-');
      out.push_back({at, end, scratch.Keep(pseudonym), RedactedKind::Ipv4, {}});
      return end;
    }
    if (!ParseQuad(text, at, end, address)) return at + 1;
    if (SameIgnoringCase(text, end, u".in-addr.arpa")) {
      // The pseudonym is written reversed as well.
      std::u16string_view made = redactor.Ipv4Pseudonym(Reversed(address));
      std::uint32_t pseudonym;
      std::size_t madeEnd;
      if (ParseQuad(made, 0, madeEnd, pseudonym)) made = scratch.Keep(redactor.Ipv4Dotted(Reversed(pseudonym)));
      out.push_back({at, end, made, RedactedKind::Ipv4, {}});
      return end;
    }
    // Inside a longer dotted sequence only an address of the report's own
    // counts, or one a packet trace writes before its port.
    const bool longer = At(text, end) == u'.' && IsDigit(At(text, end + 1));
    if ((longer && !redactor.IsLearnedIpv4(address) && !TracePort(text, at, end)) || IsLetter(At(text, end))) {
      return end + 1;
    }
    const std::u16string_view original = text.substr(at, end - at);
    // Masks, loopback and the unspecified address say nothing about anyone.
    if (redactor.IsVersion(original) || NamedAsVersion(text, at) || IsMask(address) || (address >> 24) == 127) {
      return end;
    }
    out.push_back({at, end, redactor.Ipv4Pseudonym(address), RedactedKind::Ipv4, {}});
    return end;
  });
}

// --- IPv6 ------------------------------------------------------------------
// As it is, after a label's colon ("addr:2001:db8::1"), with an IPv4 address
// inside (whose part the IPv4 rule takes), reversed before ".ip6.arpa" and
// in the dashed form before ".ipv6-literal.net".

bool IsIpv6Char(char16_t c) { return IsHex(c) || c == u':'; }

std::u16string Ipv6Text(const std::array<std::uint8_t, 16>& a, char16_t separator = u':') {
  std::u16string text;
  for (int g = 0; g < 8; ++g) {
    if (g) text += separator;
    const unsigned group = a[2 * g] << 8 | a[2 * g + 1];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned nibble = group >> shift & 0xF;
      if (!started && nibble == 0 && shift > 0) continue;
      started = true;
      text += static_cast<char16_t>(u"0123456789abcdef"[nibble]);
    }
  }
  return text;
}

bool Ordinary(const std::array<std::uint8_t, 16>& address) {
  const bool unspecified = std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; });
  const bool loopback =
      std::all_of(address.begin(), address.end() - 1, [](std::uint8_t b) { return b == 0; }) && address[15] == 1;
  return unspecified || loopback;
}

// "addr:" or "IPv6:" before `at`: a word with a letter past f.
bool AfterLabel(std::u16string_view text, std::size_t at) {
  if (Before(text, at) != u':') return false;
  std::size_t i = at - 1;
  bool label = false;
  while (i > 0 && IsWordChar(text[i - 1])) {
    label = label || (IsLetter(text[i - 1]) && !IsHex(text[i - 1]));
    --i;
  }
  return label && Before(text, i) != u':';
}

// `marks`: where ".ip6." stands.
void FindReversedIpv6(Redactor& redactor, RuleScratch& scratch, std::u16string_view text,
                      const std::vector<std::size_t>& marks, std::vector<Redaction>& out) {
  constexpr std::u16string_view kArpa = u".ip6.arpa";
  for (const std::size_t at : marks) {
    if (!SameIgnoringCase(text, at, kArpa) || at < 63) continue;
    const std::size_t start = at - 63;
    std::array<std::uint8_t, 16> address{};
    bool ok = !IsWordChar(Before(text, start)) && Before(text, start) != u'.';
    for (std::size_t n = 0; ok && n < 32; ++n) {
      const char16_t c = text[start + 2 * n];
      ok = IsHex(c) && (n == 31 || text[start + 2 * n + 1] == u'.');
      const std::size_t nibble = 31 - n;
      if (ok) address[nibble / 2] |= static_cast<std::uint8_t>(HexValue(c) << (nibble % 2 ? 0 : 4));
    }
    if (!ok || Ordinary(address)) continue;
    const std::array<std::uint8_t, 16> made = redactor.Ipv6Pseudonym(address);
    std::u16string reversed;
    for (std::size_t n = 0; n < 32; ++n) {
      const std::size_t nibble = 31 - n;
      const int value = nibble % 2 ? made[nibble / 2] & 0xF : made[nibble / 2] >> 4;
      reversed += static_cast<char16_t>(value < 10 ? u'0' + value : u'a' + value - 10);
      if (n < 31) reversed += u'.';
    }
    out.push_back({start, at, scratch.Keep(reversed), RedactedKind::Ipv6, {}});
  }
}

// `marks`: where ".ipv6-" stands.
void FindLiteralIpv6(Redactor& redactor, RuleScratch& scratch, std::u16string_view text,
                     const std::vector<std::size_t>& marks, std::vector<Redaction>& out) {
  constexpr std::u16string_view kLiteral = u".ipv6-literal.net";
  for (const std::size_t at : marks) {
    if (!SameIgnoringCase(text, at, kLiteral)) continue;
    std::size_t start = at;
    // The scope ("s12") ends the address, in capitals too.
    const auto isScope = [](char16_t c) { return c == u's' || c == u'S'; };
    while (start > 0 && (IsHex(text[start - 1]) || text[start - 1] == u'-' || isScope(text[start - 1]))) --start;
    std::u16string colons(text.substr(start, at - start));
    const std::size_t stop = std::find_if(colons.begin(), colons.end(), isScope) - colons.begin();
    std::replace(colons.begin(), colons.end(), u'-', u':');
    std::array<std::uint8_t, 16> address;
    if (stop == 0 || !ParseIpv6(std::u16string_view(colons).substr(0, stop), address) || Ordinary(address)) continue;
    out.push_back(
        {start, start + stop, scratch.Keep(Ipv6Text(redactor.Ipv6Pseudonym(address), u'-')), RedactedKind::Ipv6, {}});
  }
}

// The addresses that start inside text[from, to), a run of hex digits and
// colons, as a scan of the whole text would find them.
void FindIpv6In(Redactor& redactor, RuleScratch& scratch, std::u16string_view text, std::size_t from, std::size_t to,
                std::vector<Redaction>& out) {
  for (std::size_t at = from; at < to;) {
    if (!IsIpv6Char(text[at]) || ((IsWordChar(Before(text, at)) || Before(text, at) == u':') && !AfterLabel(text, at) &&
                                  !AfterColourCode(text, at))) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && IsIpv6Char(text[end])) ++end;
    // A scope ("%12") ends the address; anything else word-like joins it to
    // a longer word ("std::string"); a dotted quad after it is an IPv4
    // address inside, which the IPv4 rule pseudonymises as one.
    std::array<std::uint8_t, 16> address;
    const bool embedded = At(text, end) == u'.' && IsDigit(At(text, end + 1));
    const std::u16string_view run = text.substr(at, end - at);
    const auto colonCount = run.size() > 2 ? std::count(run.begin(), run.end(), u':') : 0;
    // Without "::" an address has eight groups, so seven colons.
    const bool colons = colonCount >= 2 && (colonCount == 7 || run.find(u"::") != std::u16string_view::npos);
    if (colons && !embedded && !IsWordChar(At(text, end)) && ParseIpv6(run, address) && !Ordinary(address)) {
      out.push_back({at, end, scratch.Keep(Ipv6Text(redactor.Ipv6Pseudonym(address))), RedactedKind::Ipv6, {}});
    }
    at = end;
  }
}

void FindIpv6(Redactor& redactor, RuleScratch& scratch, std::u16string_view text, std::vector<Redaction>& out) {
  // An address has colons: only the runs around them are looked at. The
  // reversed and the dashed forms are found by the "p" of their ".ip6." and
  // ".ipv6-", which text holds more rarely than a dot, before a "6" or a "v"
  // (a host name may be written in capitals), the marks kept in text order.
  std::vector<std::size_t>& reversed = scratch.Marks(0);
  std::vector<std::size_t>& literal = scratch.Marks(1);
  reversed.clear();
  literal.clear();
  const auto openings = [](const UnitBlock& block, std::size_t) {
    return block.Equal(':') | (block.EqualIgnoringCase('p') & block.AnyOf("6vV") >> 1);
  };
  std::size_t done = 0;  // where the last run around a colon ends
  ForEachOpening(text, openings, [&](std::size_t at) {
    if (text[at] != u':') {
      if (at >= 2 && SameIgnoringCase(text, at - 2, u".ip6.")) {
        reversed.push_back(at - 2);
      } else if (at >= 2 && SameIgnoringCase(text, at - 2, u".ipv6-")) {
        literal.push_back(at - 2);
      }
      return at + 1;
    }
    std::size_t from = at;
    while (from > done && IsIpv6Char(text[from - 1])) --from;
    std::size_t to = at;
    while (to < text.size() && IsIpv6Char(text[to])) ++to;
    FindIpv6In(redactor, scratch, text, from, to, out);
    done = to;
    return to;
  });
  FindReversedIpv6(redactor, scratch, text, reversed, out);
  FindLiteralIpv6(redactor, scratch, text, literal, out);
}

// --- E-mail addresses, SIDs ------------------------------------------------

bool IsLocalChar(char16_t c) {
  return IsWordChar(c) || std::u16string_view(u".%+-").find(c) != std::u16string_view::npos;
}
bool IsDomainChar(char16_t c) { return IsLetter(c) || IsDigit(c) || c == u'-' || c == u'.'; }

void FindEmails(Redactor&, RuleScratch&, std::u16string_view text, std::vector<Redaction>& out) {
  const auto openings = [](const UnitBlock& block, std::size_t) { return block.Equal('@'); };
  ForEachOpening(text, openings, [&](std::size_t at) {
    std::size_t start = at;
    while (start > 0 && IsLocalChar(text[start - 1])) --start;
    while (start < at && !IsWordChar(text[start])) ++start;
    std::size_t end = at + 1;
    while (end < text.size() && IsDomainChar(text[end])) ++end;
    while (end > at + 1 && (text[end - 1] == u'.' || text[end - 1] == u'-')) --end;
    const std::u16string_view domain = text.substr(at + 1, end - at - 1);
    const std::size_t dot = domain.rfind(u'.');
    if (start == at || dot == std::u16string_view::npos || dot + 2 >= domain.size() + 0 ||
        !std::all_of(domain.begin() + static_cast<std::ptrdiff_t>(dot) + 1, domain.end(), IsLetter)) {
      return at + 1;
    }
    out.push_back({start, end, {}, RedactedKind::Email, {}});
    return at + 1;
  });
}

// The names an address is made of share their numbering with the learned
// names' rule.
void SettleEmails(Redactor& redactor, RuleScratch& scratch, std::u16string_view text, std::vector<Redaction>& places) {
  for (Redaction& place : places) {
    const std::size_t at = text.find(u'@', place.start);
    place.replacement = scratch.Keep(redactor.EmailPseudonym(text.substr(place.start, at - place.start),
                                                             text.substr(at + 1, place.end - at - 1)));
  }
}

// A SID of a machine or a domain: "S-1-5-21-" three numbers of its own and
// the account's RID.
void FindSids(Redactor& redactor, RuleScratch& scratch, std::u16string_view text, std::vector<Redaction>& out) {
  constexpr std::u16string_view kPrefix = u"S-1-5-21-";
  // Its "-1-5" marks where to look.
  const auto openings = [](const UnitBlock& block, std::size_t) {
    return block.Equal('-') & block.Equal('1') >> 1 & block.Equal('5') >> 3;
  };
  ForEachOpening(text, openings, [&](std::size_t at) {
    if (at == 0 || Lower(text[at - 1]) != u's' || IsWordChar(Before(text, at - 1)) ||
        text.substr(at, kPrefix.size() - 1) != kPrefix.substr(1))
      return at + 1;
    const std::size_t start = at - 1;
    std::size_t i = start + kPrefix.size(), numbers = 0, domainEnd = 0;
    while (numbers < 4 && IsDigit(At(text, i))) {
      while (IsDigit(At(text, i))) ++i;
      ++numbers;
      if (numbers == 3) domainEnd = i;
      if (At(text, i) != u'-' || !IsDigit(At(text, i + 1)) || numbers == 4) break;
      ++i;
    }
    if (numbers < 3 || IsWordChar(At(text, i))) return at + 1;
    const std::u16string_view domain = text.substr(start + kPrefix.size(), domainEnd - start - kPrefix.size());
    const std::u16string_view rid =
        numbers == 4 ? text.substr(domainEnd + 1, i - domainEnd - 1) : std::u16string_view();
    std::u16string made = redactor.SidPseudonym(domain, rid);
    if (rid.empty()) made.resize(made.rfind(u'-'));
    out.push_back({start, i, scratch.Keep(made), RedactedKind::Sid, {}});
    return i + 1;
  });
}

// --- Profile paths -----------------------------------------------------------
// "C:\Users\NAME\": whoever's profile folder a path names. The folders that
// belong to no one stay.

std::size_t Separator(std::u16string_view text, std::size_t at) {
  if (At(text, at) == u'/') return 1;
  if (At(text, at) != u'\\') return 0;
  return At(text, at + 1) == u'\\' ? 2 : 1;
}

void FindProfilePaths(Redactor&, RuleScratch&, std::u16string_view text, std::vector<Redaction>& out) {
  // A drive's colon before a separator.
  const auto openings = [](const UnitBlock& block, std::size_t) {
    return block.Equal(':') & (block.Equal('/') | block.Equal('\\')) >> 1;
  };
  ForEachOpening(text, openings, [&](std::size_t at) {
    if (at == 0 || !IsLetter(text[at - 1]) || IsLetter(Before(text, at - 1))) return at + 1;
    const std::size_t first = Separator(text, at + 1);
    if (first == 0 || !SameIgnoringCase(text, at + 1 + first, u"users")) return at + 1;
    const std::size_t second = Separator(text, at + 1 + first + 5);
    if (second == 0) return at + 1;
    const std::size_t start = at + 1 + first + 5 + second;
    std::size_t end = start;
    while (end < text.size() && std::u16string_view(u"\\/\"<\r\n\t").find(text[end]) == std::u16string_view::npos)
      ++end;
    const std::u16string_view name = text.substr(start, end - start);
    if (IsSharedProfile(name)) return at + 1;
    out.push_back({start, end, {}, RedactedKind::UserName, name});
    return end + 1;
  });
}

// What the learned rule searches for, learned once every rule has searched.
void SettleProfilePaths(Redactor& redactor, RuleScratch&, std::u16string_view, std::vector<Redaction>& places) {
  for (const Redaction& place : places) redactor.AddName(place.name, RedactedKind::UserName);
}

// In the order that settles two rules claiming the same place. The learned
// names' and the MAC addresses' rules search in the first lane (they alone
// make MAC addresses' and domains' pseudonyms and read the learned names),
// the others in the second.
constexpr RedactionRule kRules[] = {
    {"secrets", FindSecrets, nullptr, true},     {"learned names and addresses", FindLearned, nullptr, false},
    {"MAC addresses", FindMacs, nullptr, false}, {"IPv6 addresses", FindIpv6, nullptr, true},
    {"IPv4 addresses", FindIpv4, nullptr, true}, {"e-mail addresses", FindEmails, SettleEmails, true},
    {"SIDs", FindSids, nullptr, true},           {"profile paths", FindProfilePaths, SettleProfilePaths, true},
};

constexpr std::string_view kKindNames[kRedactedKinds] = {"MAC addresses and BSSIDs",
                                                         "IPv4 addresses",
                                                         "IPv6 addresses",
                                                         "network and profile names",
                                                         "user names",
                                                         "computer names",
                                                         "domains",
                                                         "owner names",
                                                         "e-mail addresses",
                                                         "account SIDs",
                                                         "secrets"};

}  // namespace

std::span<const RedactionRule> RedactionRules() { return kRules; }

std::string_view RedactedKindName(RedactedKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

bool IsSecretField(std::u16string_view name) { return IsSecretName(name); }

bool ParseMac(std::u16string_view text, std::array<std::uint8_t, 6>& mac) {
  if (text.empty() || !IsHex(text[0])) return false;
  const Groups groups = ReadGroups(text, 0);
  return groups.end == text.size() && MacShape(groups) && ParseMacGroups(text, 0, groups, mac);
}

bool ParseIpv4(std::u16string_view text, std::uint32_t& address) {
  std::size_t end;
  return ParseQuad(text, 0, end, address) && end == text.size();
}

bool ParseIpv6(std::u16string_view text, std::array<std::uint8_t, 16>& address) {
  // More than eight groups are no address.
  std::array<std::uint16_t, 8> head, tail;
  std::size_t heads = 0, tails = 0;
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
    if (heads + tails == 8) return false;
    if (compressed) {
      tail[tails++] = static_cast<std::uint16_t>(value);
    } else {
      head[heads++] = static_cast<std::uint16_t>(value);
    }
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
  const std::size_t groups = heads + tails;
  if (compressed ? groups > 7 : groups != 8) return false;
  address.fill(0);
  for (std::size_t g = 0; g < heads; ++g) {
    address[2 * g] = static_cast<std::uint8_t>(head[g] >> 8);
    address[2 * g + 1] = static_cast<std::uint8_t>(head[g]);
  }
  for (std::size_t g = 0; g < tails; ++g) {
    const std::size_t at = 8 - tails + g;
    address[2 * at] = static_cast<std::uint8_t>(tail[g] >> 8);
    address[2 * at + 1] = static_cast<std::uint8_t>(tail[g]);
  }
  return true;
}

}  // namespace ulhost
