#include "host/redaction/markup_redaction.h"

#include "host/redaction/redaction_rules.h"

namespace ulhost {
namespace {

constexpr std::u16string_view kCdataStart = u"<![CDATA[";
constexpr std::u16string_view kCdataEnd = u"]]>";
constexpr std::u16string_view kRedacted = u"[redacted]";

void AppendUnit(std::u16string& out, char32_t c) {
  if (c >= 0x10000 && c <= 0x10FFFF) {
    out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

std::u16string Unescaped(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      out += text[i];
      continue;
    }
    const std::size_t semicolon = text.find(u';', i);
    if (semicolon == std::u16string_view::npos || semicolon - i > 10) {
      out += text[i];
      continue;
    }
    const std::u16string_view name = text.substr(i + 1, semicolon - i - 1);
    char32_t c = 0;
    if (name == u"lt")
      c = u'<';
    else if (name == u"gt")
      c = u'>';
    else if (name == u"amp")
      c = u'&';
    else if (name == u"quot")
      c = u'"';
    else if (name == u"apos")
      c = u'\'';
    else if (name.size() > 1 && name[0] == u'#') {
      const bool hex = name[1] == u'x' || name[1] == u'X';
      for (std::size_t k = hex ? 2 : 1; k < name.size(); ++k) {
        const char16_t d = name[k];
        const int value = d >= u'0' && d <= u'9'                            ? d - u'0'
                          : hex && (d | 0x20) >= u'a' && (d | 0x20) <= u'f' ? (d | 0x20) - u'a' + 10
                                                                            : -1;
        if (value < 0 || c > 0x10FFFF) {
          c = 0;
          break;
        }
        c = c * (hex ? 16 : 10) + static_cast<char32_t>(value);
      }
    }
    if (c == 0) {
      out += text[i];
      continue;
    }
    AppendUnit(out, c);
    i = semicolon;
  }
  return out;
}

// CDATA cannot hold "]]>": such a text is split over two sections.
void AppendCdata(std::u16string& out, std::u16string_view text) {
  out += kCdataStart;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find(kCdataEnd, at);
    if (end == std::u16string_view::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, end + 2 - at);
    out += u"]]><![CDATA[";
    at = end + 2;
  }
  out += kCdataEnd;
}

// The run of character data and CDATA sections from `at` to the next tag.
std::size_t ContentEnd(std::u16string_view text, std::size_t at, bool& cdata) {
  cdata = false;
  while (at < text.size()) {
    if (text[at] == u'<' && text.substr(at).starts_with(kCdataStart)) {
      cdata = true;
      const std::size_t end = text.find(kCdataEnd, at + kCdataStart.size());
      at = end == std::u16string_view::npos ? text.size() : end + kCdataEnd.size();
      continue;
    }
    if (text[at] == u'<') break;
    ++at;
  }
  return at;
}

char16_t At(std::u16string_view text, std::size_t i) { return i < text.size() ? text[i] : u'\0'; }

bool Space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The name of the attribute whose quoted value opens at `quote`.
std::u16string_view AttributeBefore(std::u16string_view text, std::size_t quote) {
  std::size_t i = quote;
  while (i > 0 && Space(text[i - 1])) --i;
  if (i == 0 || text[i - 1] != u'=') return {};
  --i;
  while (i > 0 && Space(text[i - 1])) --i;
  const std::size_t end = i;
  while (i > 0 && !Space(text[i - 1]) && text[i - 1] != u'<' && text[i - 1] != u'"' && text[i - 1] != u'\'') --i;
  return text.substr(i, end - i);
}

bool Blank(std::u16string_view text) { return text.find_first_not_of(u" \t\r\n") == std::u16string_view::npos; }

}  // namespace

std::u16string JoinedContent(std::u16string_view content) {
  std::u16string out;
  for (std::size_t at = 0; at < content.size();) {
    if (content.substr(at).starts_with(kCdataStart)) {
      const std::size_t begin = at + kCdataStart.size();
      const std::size_t end = std::min(content.find(kCdataEnd, begin), content.size());
      out.append(content.substr(begin, end - begin));
      at = end == content.size() ? end : end + kCdataEnd.size();
      continue;
    }
    const std::size_t next = std::min(content.find(kCdataStart, at), content.size());
    out += Unescaped(content.substr(at, next - at));
    at = next;
  }
  return out;
}

std::u16string RedactMarkup(Redactor& redactor, std::u16string_view text, MarkupKind kind) {
  std::u16string out;
  out.reserve(text.size());
  std::u16string element;  // the element whose content comes next, if any
  // Each text redacted into one buffer, reused from text to text.
  std::u16string redacted;
  const auto redact = [&](std::u16string_view part) -> const std::u16string& {
    // Most of a report's texts are the spaces between its tags and small
    // numbers: not searched.
    if (Redactor::HoldsNoValue(part)) return redacted.assign(part);
    std::size_t consumed = 0;
    redactor.RedactPart(part, 0, part.size(), consumed, redacted);
    return redacted;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::u16string_view rest = text.substr(at);
    if (rest.starts_with(u"<!--") || rest.starts_with(u"<?")) {
      // A comment, or a processing instruction whose target stays.
      const bool comment = rest.starts_with(u"<!--");
      const std::u16string_view close = comment ? u"-->" : u"?>";
      std::size_t begin = at + (comment ? 4 : 2);
      if (!comment) {
        while (begin < text.size() && text[begin] != u' ' && text[begin] != u'?' && text[begin] != u'\r' &&
               text[begin] != u'\n' && text[begin] != u'\t')
          ++begin;
      }
      const std::size_t end = std::min(text.find(close, begin), text.size());
      out.append(text.substr(at, begin - at));
      out += redact(text.substr(begin, end - begin));
      out.append(text.substr(end, std::min(close.size(), text.size() - end)));
      at = std::min(end + close.size(), text.size());
      element.clear();
      continue;
    }
    if (text[at] != u'<' || rest.starts_with(kCdataStart)) {
      bool cdata = false;
      const std::size_t end = ContentEnd(text, at, cdata);
      const std::u16string_view content = text.substr(at, end - at);
      // Written as the original was: in CDATA, or as character data.
      const auto put = [&](std::u16string_view written) {
        if (cdata) {
          AppendCdata(out, written);
        } else {
          out += written;
        }
      };
      const std::u16string* typed = nullptr;
      if (!element.empty() && IsSecretField(element) && !Blank(content)) {
        put(kRedacted);
        redactor.CountSecret();
      } else if (kind == MarkupKind::Report && Redactor::IsTypedElement(element) &&
                 (typed = redactor.TypedName(element, JoinedContent(content))) != nullptr) {
        put(*typed);
      } else if (cdata) {
        // Joined first, so that a value split over two sections is seen whole.
        AppendCdata(out, redact(JoinedContent(content)));
      } else {
        out += redact(content);
      }
      at = end;
      continue;
    }
    // A tag: its names stay, its quoted values are redacted.
    out += u'<';
    std::size_t i = at + 1;
    const bool endTag = At(text, i) == u'/';
    std::size_t nameEnd = i + (endTag ? 1 : 0);
    while (nameEnd < text.size() && std::u16string_view(u" \t\r\n/>").find(text[nameEnd]) == std::u16string_view::npos)
      ++nameEnd;
    const std::u16string_view tagName = text.substr(i, nameEnd - i);
    bool selfClosing = false;
    while (i < text.size() && text[i] != u'>') {
      const char16_t c = text[i];
      if (c == u'"' || c == u'\'') {
        const std::size_t close = text.find(c, i + 1);
        const std::size_t stop = close == std::u16string_view::npos ? text.size() : close;
        out += c;
        const std::u16string_view value = text.substr(i + 1, stop - i - 1);
        if (IsSecretField(AttributeBefore(text, i)) && !value.empty()) {
          out += kRedacted;
          redactor.CountSecret();
        } else {
          out += redact(value);
        }
        i = stop;
        if (i < text.size()) out += text[i++];
        continue;
      }
      selfClosing = c == u'/' && At(text, i + 1) == u'>';
      out += text[i++];
    }
    if (i < text.size()) out += text[i++];
    if (endTag || selfClosing || tagName.starts_with(u"!")) {
      element.clear();
    } else {
      element.assign(tagName);
    }
    at = i;
  }
  return out;
}

}  // namespace ulhost
