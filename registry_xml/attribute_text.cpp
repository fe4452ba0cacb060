#include "registry_xml/attribute_text.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/code_points.h"
#include "base/utf8_text.h"
#include "base/xml_characters.h"

namespace wifi {

namespace {

// Printable ASCII other than the three markup characters: one byte each, as
// it stands. Nearly every registry name and value is made of nothing else.
constexpr bool IsPlain(char16_t unit) {
  return unit >= 0x20 && unit < 0x7F && unit != u'&' && unit != u'"' && unit != u'<';
}

// Plain characters from `at` on, eight at a time: tested and narrowed in a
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

char* Put(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

}  // namespace

std::string EscapeAttributeText(std::u16string_view text) {
  std::string escaped;
  AppendAttributeText(escaped, text);
  return escaped;
}

void AppendAttributeText(std::string& escaped, std::u16string_view text) {
  // Room for the worst case of a slice at a time, so that a long value (the
  // hex text of a large binary) never asks for six times its length.
  constexpr std::size_t kSlice = 4096;
  std::size_t used = escaped.size();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.size(), at + kSlice);
    escaped.resize(used + AttributeTextRoom(end - at));
    used = static_cast<std::size_t>(PutAttributeText(escaped.data() + used, text, at, end) - escaped.data());
  }
  escaped.resize(used);
}

char* PutAttributeText(char* out, std::u16string_view text, std::size_t& at, std::size_t end) {
  const std::u16string_view slice = text.substr(0, end);
  while (at < end) {
    at = CopyPlainBlocks(slice, at, out);
    if (at == end) break;
    if (IsPlain(text[at])) {
      *out++ = static_cast<char>(text[at++]);
      continue;
    }
    switch (const char32_t point = XmlCharacter(NextCodePoint(text, at))) {
      case u'&':
        out = Put(out, "&amp;");
        break;
      case u'"':
        out = Put(out, "&quot;");
        break;
      case u'<':
        out = Put(out, "&lt;");
        break;
      // A reader makes a raw tab or line end in an attribute a space; as
      // character references they come back as they were.
      case u'\t':
        out = Put(out, "&#9;");
        break;
      case u'\n':
        out = Put(out, "&#10;");
        break;
      case u'\r':
        out = Put(out, "&#13;");
        break;
      default:
        out = PutUtf8(out, point);
    }
  }
  return out;
}

std::string MakeIndent(int count) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), ' ') : std::string();
}

}  // namespace wifi
