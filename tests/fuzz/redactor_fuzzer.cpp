// The redactor over pieces of fuzzed text with values planted between them:
// no planted value survives in a spelling the rules promise, the text stays
// text (no surrogate split), markup stays well-formed, and a long text comes
// out as its parts do. The one-pass matcher is held against the slow search
// on the same pieces.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/utf8_text.h"
#include "host/common/markup.h"
#include "host/reading/report_document.h"
#include "host/redaction/markup_redaction.h"
#include "host/redaction/redactor.h"
#include "tests/host/redaction/folded_hash.h"
#include "tests/host/redaction/icu_unicode_text.h"
#include "tests/host/redaction/naive_matches.h"

namespace {

using ulhost::RedactedKind;

// What the pieces are made of: words, numbers, separators, markup
// characters, a letter past Latin-1 and one past the BMP; no "]" (the CDATA
// of the markup case holds the pieces as they are).
const std::u16string kAlphabet = u"abcdefxyzABCXYZ0123456789 .:-_/\\\n\t<>&\"'=@\u00e9\u00c9\u4e2d\U0001F600";

std::u16string Piece(FuzzedDataProvider& in) {
  std::u16string piece;
  const std::string bytes = in.ConsumeRandomLengthString(24);
  for (const char b : bytes) {
    const char16_t c = kAlphabet[static_cast<unsigned char>(b) % kAlphabet.size()];
    // The alphabet's last two units are one character.
    if (c == kAlphabet[kAlphabet.size() - 2] || c == kAlphabet.back()) {
      piece += kAlphabet.substr(kAlphabet.size() - 2);
    } else {
      piece += c;
    }
  }
  return piece;
}

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c == u'\u00c9') c = u'\u00e9';
  }
  return text;
}

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The redactor's own words, which may hold a planted name's letters.
std::u16string WithoutPseudonyms(std::u16string text) {
  for (const std::u16string_view word :
       {u"network-", u"user-", u"computer-", u"domain-", u"owner-", u"[redacted]", u".example"}) {
    for (std::size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at))
      text.replace(at, word.size(), u"#");
  }
  return text;
}

bool WholeSurrogates(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF, low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
    if (low) return false;
    if (high && (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)) return false;
    if (high) ++i;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // One input in eight as a long text too, which costs as much as a hundred
  // short ones.
  const bool wide = in.ConsumeBool() && in.ConsumeBool() && in.ConsumeBool();
  static const ulhost::IcuUnicodeText unicode;
  static const auto tables = std::make_shared<const ulhost::UnicodeTables>(unicode);

  // A name of letters no hex digit or pseudonym spells, a MAC address and an
  // IPv4 address that are no mask, loopback or broadcast.
  std::u16string name;
  const std::string nameBytes = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(3, 10));
  for (const char b : nameBytes) name += u"ghijlmquvGHIJLMQUV\u00e9"[static_cast<unsigned char>(b) % 19];
  if (name.size() < 3) return 0;
  std::array<std::uint8_t, 6> mac;
  for (std::uint8_t& b : mac) b = in.ConsumeIntegral<std::uint8_t>();
  mac[0] = static_cast<std::uint8_t>(mac[0] | 0x02);
  std::array<std::uint8_t, 4> ip{10, in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>(),
                                 static_cast<std::uint8_t>(1 + in.ConsumeIntegralInRange<int>(0, 253))};
  char text[40];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  const std::u16string macColons = Ascii(text);
  std::u16string macDashes = macColons, macBare;
  std::replace(macDashes.begin(), macDashes.end(), u':', u'-');
  std::copy_if(macColons.begin(), macColons.end(), std::back_inserter(macBare), [](char16_t c) { return c != u':'; });
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
  const std::u16string address = Ascii(text);
  const std::vector<std::u16string> planted{name, macColons, macDashes, Lower(macBare), address};

  std::vector<std::u16string> pieces;
  std::u16string whole;
  while (in.remaining_bytes() > 0 && pieces.size() < 12) {
    pieces.push_back(Piece(in));
    whole += pieces.back() + u"\n";
    const std::u16string& value = planted[in.ConsumeIntegralInRange<std::size_t>(0, planted.size() - 1)];
    whole += (in.ConsumeBool() ? value : Lower(value)) + u"\n";
  }
  // The oracle looks for the values anywhere, so the pieces must not hold
  // them, nor the address inside a longer number.
  for (const std::u16string& piece : pieces) {
    const std::u16string lower = Lower(piece);
    for (const std::u16string& value : planted) {
      if (lower.find(Lower(value)) != std::u16string::npos) return 0;
    }
  }
  if (whole.find(address + u".") != std::u16string::npos) return 0;

  // The slow search and the one pass agree on the pieces as patterns.
  {
    ulhost::TextAutomaton automaton;
    for (std::size_t p = 0; p < pieces.size(); ++p) automaton.Add(pieces[p], static_cast<std::uint32_t>(p));
    automaton.Build();
    std::vector<ulhost::TextAutomaton::Match> found, expected = ulhost::NaiveMatches(pieces, whole);
    automaton.Find(whole, ulhost::IdentityFold(), found);
    ulhost::SortMatches(found);
    ulhost::SortMatches(expected);
    const auto same = [](const ulhost::TextAutomaton::Match& a, const ulhost::TextAutomaton::Match& b) {
      return a.start == b.start && a.end == b.end && a.id == b.id;
    };
    if (found.size() != expected.size() || !std::equal(found.begin(), found.end(), expected.begin(), same))
      __builtin_trap();
  }

  const auto check = [&](const std::u16string& out) {
    if (!WholeSurrogates(out)) __builtin_trap();
    const std::u16string seen = Lower(WithoutPseudonyms(out));
    for (const std::u16string& value : planted) {
      if (seen.find(Lower(value)) != std::u16string::npos) __builtin_trap();
    }
  };
  const auto redactor = [&] {
    ulhost::Redactor made(ulhost::FoldedHash, unicode, {}, tables);
    ulhost::XmlElement report;
    report.children.push_back({u"BSSID", {}, macColons, {}});
    report.children.push_back({u"SSID", {}, name, {}});
    made.Learn(report);
    return made;
  };
  std::u16string redacted;
  {
    ulhost::Redactor plain = redactor();
    redacted = plain.Redact(whole);
    check(redacted);
  }
  // Copies of the text, enough for it to be searched on two threads: each
  // comes out as the text did alone, since each copy ends a line.
  if (wide && !whole.empty()) {
    std::u16string copies, expected;
    while (copies.size() < ulhost::Redactor::kLongText) copies += whole, expected += redacted;
    ulhost::Redactor lanes = redactor();
    if (lanes.Redact(copies) != expected) __builtin_trap();
  }
  // The same as markup: element content, an attribute value and CDATA.
  const std::u16string markup = u"<r a=\"" + ulhost::EscapeXmlAttribute(whole) + u"\">" + ulhost::EscapeXml(whole) +
                                u"<![CDATA[" + whole + u"]]><!--" + ulhost::EscapeXml(name) + u"--></r>";
  ulhost::Redactor marked = redactor();
  const std::u16string out = ulhost::RedactMarkup(marked, markup, ulhost::MarkupKind::Collected);
  check(out);
  if (!ulhost::ReadReportDocument(wifi::Utf16ToUtf8(out)).root) __builtin_trap();
  return 0;
}
