#include "host/redaction/name_spellings.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <optional>

#include "base/utf8_text.h"
#include "host/common/markup.h"

namespace ulhost {
namespace {

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

void AppendAscii(std::u16string& out, std::string_view text) { out.append(text.begin(), text.end()); }

// HTML's names for the characters of Latin-1 from U+00A0 on, in order.
constexpr const char* kLatin1Entities[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// The typographic quotes and dashes names are typed with.
std::optional<std::string> PunctuationEntity(char16_t c) {
  switch (c) {
    case 0x2018:
      return "lsquo";
    case 0x2019:
      return "rsquo";
    case 0x201C:
      return "ldquo";
    case 0x201D:
      return "rdquo";
    case 0x2013:
      return "ndash";
    case 0x2014:
      return "mdash";
    default:
      return std::nullopt;
  }
}

// HTML-escaped three ways, from the XML-escaped text: named entities where
// HTML has them, decimal and hexadecimal references for everything past
// ASCII.
void HtmlSpellings(std::u16string_view escaped, SpellingList& spellings) {
  enum class Style { Named, Decimal, Hex };
  for (const Style style : {Style::Named, Style::Decimal, Style::Hex}) {
    std::u16string& out = spellings.Writing();
    for (const char16_t c : escaped) {
      char reference[16];
      if (c < 0x80) {
        out += c;
      } else if (style == Style::Decimal) {
        std::snprintf(reference, sizeof reference, "&#%u;", static_cast<unsigned>(c));
        AppendAscii(out, reference);
      } else if (style == Style::Hex) {
        std::snprintf(reference, sizeof reference, "&#x%x;", static_cast<unsigned>(c));
        AppendAscii(out, reference);
      } else if (c >= 0xA0 && c <= 0xFF) {
        out += u'&', AppendAscii(out, kLatin1Entities[c - 0xA0]), out += u';';
      } else if (const std::optional<std::string> entity = PunctuationEntity(c)) {
        out += u'&', AppendAscii(out, *entity), out += u';';
      } else {
        out += c;
      }
    }
    spellings.Close();
  }
}

void JsonSpelling(std::u16string_view text, SpellingList& spellings) {
  std::u16string& out = spellings.Writing();
  for (const char16_t c : text) {
    if (c == u'"' || c == u'\\') {
      out += u'\\';
      out += c;
    } else if (c < 0x20 || c >= 0x80) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      AppendAscii(out, escape);
    } else {
      out += c;
    }
  }
  spellings.Close();
}

constexpr char16_t kLowerHex[] = u"0123456789abcdef";

// A byte of text held either way: text of units below 0x100 is its own bytes.
unsigned char Byte(char unit) { return static_cast<unsigned char>(unit); }
unsigned char Byte(char16_t unit) { return static_cast<unsigned char>(unit); }

// What a URL holds as it is: the ASCII letters and digits and "-._~",
// whatever the C library's locale says of the bytes past ASCII.
bool IsUnreserved(unsigned char c) {
  return IsAsciiDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '-' || c == '.' || c == '_' || c == '~';
}

// Percent-encoded, and with "+" for the space, from the UTF-8 bytes.
template <typename Unit>
void UrlSpellings(std::basic_string_view<Unit> bytes, SpellingList& spellings) {
  for (const bool plus : {false, true}) {
    std::u16string& out = spellings.Writing();
    for (const Unit unit : bytes) {
      const unsigned char c = Byte(unit);
      if (IsUnreserved(c)) {
        out += static_cast<char16_t>(c);
      } else if (c == ' ' && plus) {
        out += u'+';
      } else {
        const char16_t escape[] = {u'%', kLowerHex[c >> 4], kLowerHex[c & 0xF]};
        out.append(escape, 3);
      }
    }
    spellings.Close();
  }
}

// Bare, and with commas or spaces between the bytes.
template <typename Unit>
void HexSpellings(std::basic_string_view<Unit> bytes, SpellingList& spellings) {
  for (const char16_t* between : {u"", u",", u" "}) {
    std::u16string& out = spellings.Writing();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const unsigned char b = Byte(bytes[i]);
      if (i) out += between;
      out += kLowerHex[b >> 4];
      out += kLowerHex[b & 0xF];
    }
    spellings.Close();
  }
}

void AddOnce(std::vector<std::u16string>& spellings, std::u16string spelling) {
  if (!spelling.empty() && std::find(spellings.begin(), spellings.end(), spelling) == spellings.end())
    spellings.push_back(std::move(spelling));
}

// The forms of a name past ASCII: as the report shows it and, when those
// are the bytes of UTF-8 text, as that text; each composed and decomposed.
std::vector<std::u16string> Forms(std::u16string_view name, bool bytes, const UnicodeText& unicode) {
  std::vector<std::u16string> bases{std::u16string(name)};
  if (bytes) {
    const std::string raw(name.begin(), name.end());
    if (const std::optional<std::u16string> utf8 = wifi::DecodeUtf8(raw)) AddOnce(bases, *utf8);
  }
  std::vector<std::u16string> forms;
  for (const std::u16string& base : bases) {
    AddOnce(forms, base);
    if (IsAscii(base)) continue;
    for (const NormalForm form : {NormalForm::Composed, NormalForm::Decomposed}) {
      if (std::optional<std::u16string> normal = unicode.Normalize(base, form)) AddOnce(forms, std::move(*normal));
    }
  }
  return forms;
}

// One form as it is, XML- and HTML-escaped, JSON-escaped and URL-encoded.
// The escapes of a form that holds nothing they change are the form itself.
void FormSpellings(std::u16string_view form, SpellingList& spellings) {
  spellings.Add(form);
  const bool ascii = IsAscii(form);
  std::u16string escaped;
  if (form.find_first_of(u"&<>\"") != std::u16string_view::npos) {
    escaped = EscapeXml(form);
    spellings.Add(escaped);
    spellings.Add(EscapeXmlAttribute(form));
  }
  if (!ascii) HtmlSpellings(escaped.empty() ? form : std::u16string_view(escaped), spellings);
  JsonSpelling(form, spellings);
  if (ascii) {
    UrlSpellings(form, spellings);
  } else {
    UrlSpellings(std::string_view(wifi::Utf16ToUtf8(form)), spellings);
  }
}

// A path separator as paths are written, in a registry export too: "\",
// "\\" or "/". Returns its length, 0 for none.
template <typename Unit>
std::size_t Separator(std::basic_string_view<Unit> text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '/') return 1;
  if (text[at] != '\\') return 0;
  return at + 1 < text.size() && text[at + 1] == '\\' ? 2 : 1;
}

// A unit as the ASCII it is, for text held either way.
char16_t Wide(char16_t unit) { return unit; }
char16_t Wide(char unit) { return static_cast<unsigned char>(unit); }

template <typename Unit>
bool SameAscii(std::basic_string_view<Unit> a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](Unit x, char16_t y) {
           const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
           return lower(Wide(x)) == lower(y);
         });
}

template <typename Unit>
bool Same(std::basic_string_view<Unit> a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](Unit x, char16_t y) { return Wide(x) == y; });
}

// Where `first` next stands just before `second` or `other`, from `at` on:
// a pair a text holds far more rarely than `first` alone, looked for sixteen
// bytes of units at a time.
template <typename Unit>
std::size_t FindPair(std::basic_string_view<Unit> text, char16_t first, char16_t second, char16_t other,
                     std::size_t at) {
  constexpr std::size_t kLanes = sizeof(__m128i) / sizeof(Unit);
  const auto splat = [](char16_t unit) {
    return sizeof(Unit) == 1 ? _mm_set1_epi8(static_cast<char>(unit)) : _mm_set1_epi16(static_cast<short>(unit));
  };
  const auto equal = [](__m128i a, __m128i b) {
    return sizeof(Unit) == 1 ? _mm_cmpeq_epi8(a, b) : _mm_cmpeq_epi16(a, b);
  };
  const __m128i firsts = splat(first), seconds = splat(second), others = splat(other);
  for (; at + 1 + kLanes <= text.size(); at += kLanes) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 1));
    const __m128i pairs = _mm_and_si128(equal(here, firsts), _mm_or_si128(equal(next, seconds), equal(next, others)));
    // A bit for each byte: a unit of two bytes has two.
    if (const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(pairs)))
      return at + static_cast<std::size_t>(std::countr_zero(bits)) / sizeof(Unit);
  }
  for (; at + 1 < text.size(); ++at) {
    if (Wide(text[at]) == first && (Wide(text[at + 1]) == second || Wide(text[at + 1]) == other)) return at;
  }
  return std::u16string_view::npos;
}

template <typename Unit>
std::vector<std::u16string> ProfileNamesIn(std::basic_string_view<Unit> text) {
  std::vector<std::u16string> names;
  // A drive's colon, which stands only before a separator, but never first.
  for (std::size_t at = FindPair(text, u':', u'\\', u'/', 1); at != std::u16string_view::npos;
       at = FindPair(text, u':', u'\\', u'/', at + 1)) {
    const std::size_t first = Separator(text, at + 1);
    const std::size_t users = at + 1 + first;
    if (users + 5 > text.size() || !SameAscii(text.substr(users, 5), u"users")) continue;
    const std::size_t second = Separator(text, users + 5);
    if (second == 0) continue;
    const std::size_t start = users + 5 + second;
    std::size_t end = start;
    while (end < text.size() && std::u16string_view(u"\\/\"<\r\n\t").find(Wide(text[end])) == std::u16string_view::npos)
      ++end;
    const std::u16string name(text.begin() + start, text.begin() + end);
    if (!IsSharedProfile(name)) names.push_back(name);
  }
  return names;
}

template <typename Unit>
std::vector<std::u16string> RegisteredOwnersIn(std::basic_string_view<Unit> text) {
  static constexpr std::u16string_view kValues[] = {u"\"RegisteredOwner\"=\"", u"\"RegisteredOrganization\"=\"",
                                                    u"\"RegOwner\"=\"", u"\"RegCompany\"=\""};
  std::vector<std::u16string> owners;
  // Found by the quote and "R" they begin with.
  for (std::size_t quote = FindPair(text, u'"', u'R', u'R', 0); quote != std::u16string_view::npos;
       quote = FindPair(text, u'"', u'R', u'R', quote + 1)) {
    if (!Same(text.substr(quote + 1, 3), u"Reg")) continue;
    for (const std::u16string_view value : kValues) {
      if (!Same(text.substr(quote, value.size()), value)) continue;
      const std::size_t start = quote + value.size();
      const std::size_t end = text.find(static_cast<Unit>('"'), start);
      if (end != std::u16string_view::npos) owners.emplace_back(text.begin() + start, text.begin() + end);
    }
  }
  return owners;
}

}  // namespace

bool IsWeakName(std::u16string_view name, const std::function<bool(char16_t)>& isLetterOrDigit) {
  if (name.size() < 3) return true;
  return std::none_of(name.begin(), name.end(), [&](char16_t c) { return isLetterOrDigit(c) && !IsAsciiDigit(c); });
}

void SpellingList::Close() {
  const std::size_t start = ends_.empty() ? 0 : ends_.back();
  const std::u16string_view made = std::u16string_view(units_).substr(start);
  bool kept = made.empty();
  for (std::size_t i = 0; i < ends_.size() && !kept; ++i) kept = (*this)[i] == made;
  if (kept) {
    units_.resize(start);
  } else {
    ends_.push_back(units_.size());
  }
}

void NameSpellings(std::u16string_view name, const UnicodeText& unicode, SpellingList& spellings) {
  spellings.clear();
  // The report writes an 8-bit name one character per byte.
  const bool bytes = std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x100; });
  // ASCII is its own UTF-8 text and both its normal forms, and most names
  // are ASCII: the system is not asked.
  if (IsAscii(name)) {
    FormSpellings(name, spellings);
  } else {
    for (const std::u16string& form : Forms(name, bytes, unicode)) FormSpellings(form, spellings);
  }
  if (bytes) {
    HexSpellings(name, spellings);
  } else {
    HexSpellings(std::string_view(wifi::Utf16ToUtf8(name)), spellings);
  }
}

void MacSpellings(const std::array<std::uint8_t, 6>& mac, SpellingList& spellings) {
  spellings.clear();
  // Each byte in two hex digits, and without a leading zero.
  char16_t digits[6][2];
  std::u16string_view pairs[6], bare[6];
  for (int i = 0; i < 6; ++i) {
    digits[i][0] = kLowerHex[mac[i] >> 4];
    digits[i][1] = kLowerHex[mac[i] & 0xF];
    pairs[i] = std::u16string_view(digits[i], 2);
    bare[i] = mac[i] >= 0x10 ? pairs[i] : pairs[i].substr(1);
  }
  // The groups of `parts` joined, `per` parts to a group, by `separator`
  // (none or one unit): at most 17 units, made on the stack.
  const auto joined = [&](const std::u16string_view* parts, char16_t separator, int per) {
    char16_t made[17];
    std::size_t length = 0;
    for (int i = 0; i < 6; ++i) {
      if (i > 0 && i % per == 0 && separator != 0) made[length++] = separator;
      for (const char16_t digit : parts[i]) made[length++] = digit;
    }
    spellings.Add(std::u16string_view(made, length));
  };
  for (const char16_t separator : {u'\0', u':', u'-', u'.', u' ', u','}) joined(pairs, separator, 1);
  for (const char16_t separator : {u':', u'-'}) {
    joined(bare, separator, 1);
    joined(pairs, separator, 3);
  }
  for (const char16_t separator : {u'.', u':', u'-'}) joined(pairs, separator, 2);
}

bool IsSharedProfile(std::u16string_view name) {
  static constexpr std::u16string_view kShared[] = {u"public", u"default", u"default user", u"all users"};
  return name.empty() || std::any_of(std::begin(kShared), std::end(kShared),
                                     [&](std::u16string_view shared) { return SameAscii(name, shared); });
}

std::vector<std::u16string> ProfileNames(std::u16string_view text) { return ProfileNamesIn(text); }
std::vector<std::u16string> ProfileNames(std::string_view ascii) { return ProfileNamesIn(ascii); }

std::vector<std::u16string> RegisteredOwners(std::u16string_view text) { return RegisteredOwnersIn(text); }
std::vector<std::u16string> RegisteredOwners(std::string_view ascii) { return RegisteredOwnersIn(ascii); }

}  // namespace ulhost
