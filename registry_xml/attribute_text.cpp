#include "registry_xml/attribute_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/code_points.h"
#include "base/utf8_text.h"
#include "base/xml_characters.h"

namespace wifi {

namespace {

// Plain characters, printable ASCII other than the three markup
// characters, are one byte each, as they stand; nearly every registry name
// and value is made of nothing else. Those from `at` on, eight at a time: tested and narrowed in a
// few vector instructions instead of a test and a branch for each, up to
// the first character that is not plain. Returns where they end; `out`
// moves past what they wrote. `out` has room for eight bytes more than that
// (the caller's worst case for the eight units).
std::size_t CopyPlainBlocks(std::u16string_view text, std::size_t at, char*& out) {
#if defined(__SSE2__)
  constexpr std::size_t kBlock = 8;
  const __m128i belowPlain = _mm_set1_epi16(0x1F), abovePlain = _mm_set1_epi16(0x7F);
  const __m128i ampersand = _mm_set1_epi16('&'), quote = _mm_set1_epi16('"'), less = _mm_set1_epi16('<');
  for (; text.size() - at >= kBlock; at += kBlock, out += kBlock) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    // Signed compares: a unit from 0x8000 up counts as below 0x20.
    const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi16(units, belowPlain), _mm_cmplt_epi16(units, abovePlain));
    const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, ampersand), _mm_cmpeq_epi16(units, quote)),
                                        _mm_cmpeq_epi16(units, less));
    const auto plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(markup, inRange)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
    if (plain != 0xFFFF) {
      // Two mask bits a unit: the plain ones before the first other stay.
      const auto kept = static_cast<std::size_t>(std::countr_one(plain)) / 2;
      at += kept;
      out += kept;
      break;
    }
  }
#endif
  return at;
}

// What each ASCII character becomes. Markup characters become entities; a
// reader makes a raw tab or line end in an attribute a space, so they
// become character references and come back as they were; the other C0
// controls, which XML cannot carry, become U+FFFD.
struct AsciiForm {
  char bytes[8];
  std::uint8_t size;
};

constexpr std::array<AsciiForm, 0x80> MakeAsciiForms() {
  std::array<AsciiForm, 0x80> forms{};
  const auto set = [&forms](char16_t unit, std::string_view text) {
    AsciiForm& form = forms[unit];
    for (std::size_t at = 0; at < text.size(); ++at) form.bytes[at] = text[at];
    form.size = static_cast<std::uint8_t>(text.size());
  };
  for (char16_t unit = 0; unit < 0x80; ++unit) {
    if (unit < 0x20) {
      set(unit, "\xEF\xBF\xBD");
    } else {
      const char byte = static_cast<char>(unit);
      set(unit, std::string_view(&byte, 1));
    }
  }
  set(u'&', "&amp;");
  set(u'"', "&quot;");
  set(u'<', "&lt;");
  set(u'\t', "&#9;");
  set(u'\n', "&#10;");
  set(u'\r', "&#13;");
  return forms;
}

constexpr std::array<AsciiForm, 0x80> kAsciiForms = MakeAsciiForms();

}  // namespace

std::string EscapeAttributeText(std::u16string_view text) {
  // Room for the worst case of a slice at a time, so that a long value (the
  // hex text of a large binary) never asks for six times its length.
  constexpr std::size_t kSlice = 4096;
  std::string escaped;
  std::size_t used = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.size(), at + kSlice);
    escaped.resize(used + AttributeTextRoom(end - at));
    used = static_cast<std::size_t>(PutAttributeText(escaped.data() + used, text, at, end) - escaped.data());
  }
  escaped.resize(used);
  return escaped;
}

char* PutAttributeText(char* out, std::u16string_view text, std::size_t& at, std::size_t end) {
  const std::u16string_view slice = text.substr(0, end);
  while (at < end) {
    at = CopyPlainBlocks(slice, at, out);
    if (at == end) break;
    if (const char16_t unit = text[at]; unit < 0x80) {
      // Eight bytes stored, as many kept as the form has: the room for the
      // units after this one holds the rest.
      const AsciiForm& form = kAsciiForms[unit];
      std::memcpy(out, form.bytes, sizeof form.bytes);
      out += form.size;
      ++at;
      continue;
    }
    out = PutUtf8(out, XmlCharacter(NextCodePoint(text, at)));
  }
  return out;
}

std::string MakeIndent(int count) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), ' ') : std::string();
}

}  // namespace wifi
