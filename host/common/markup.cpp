/*
 * Replaces the characters that markup reserves by entities, in one pass over the input, so that
 * the ampersand of an entity just written is never escaped again.
 */
#include "host/common/markup.h"

#include "base/utf8_text.h"

namespace ulhost {

namespace {

// "&" and "<" always; ">" in element content, the double quote in an
// attribute value.
std::u16string Escape(std::u16string_view text, bool attribute) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if (c == u'&') {
      out += u"&amp;";
    } else if (c == u'<') {
      out += u"&lt;";
    } else if (c == u'>' && !attribute) {
      out += u"&gt;";
    } else if (c == u'"' && attribute) {
      out += u"&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Quotes stay as they are, so the result fits element content but not an attribute value.
std::u16string EscapeXml(std::u16string_view text) { return Escape(text, false); }

std::u16string EscapeXmlAttribute(std::u16string_view text) { return Escape(text, true); }

// Both kinds of quote are escaped, so the result fits an attribute value in either. Going byte by
// byte keeps UTF-8 whole: every byte of a multi-byte character is 0x80 or above and matches no
// case.
std::string EscapeHtml(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string EscapeHtml(std::u16string_view text) { return EscapeHtml(wifi::Utf16ToUtf8(text)); }

}  // namespace ulhost
