#include "report/report_stream.h"

#include "base/decimal_text.h"
#include "base/xml_characters.h"

namespace wifi {

namespace {

// Characters the document cannot carry become U+FFFD; with `escape`, the
// three markup characters become entities. A reader makes every raw CR a
// line feed, so a CR goes in as a character reference: inside CDATA, which
// has none, between two sections.
void AppendXml(std::u16string& out, std::u16string_view text, bool escape) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t point = XmlCharacter(NextCodePoint(text, at));
    if (point == u'\r') {
      out.append(escape ? u"&#13;" : u"]]>&#13;<![CDATA[");
    } else if (escape && point == u'&') {
      out.append(u"&amp;");
    } else if (escape && point == u'<') {
      out.append(u"&lt;");
    } else if (escape && point == u'>') {
      out.append(u"&gt;");
    } else {
      AppendUtf16(out, point);
    }
  }
}

}  // namespace

void ReportStream::AppendText(std::u16string_view text) {
  Whole([&] { AppendXml(text_, text, true); });
}

void ReportStream::StartTag(std::u16string_view name) {
  Whole([&] {
    text_.append(delimiters_.open);
    open_.push_back({text_.size(), name.size()});
    text_.append(name).append(delimiters_.end);
  });
}

void ReportStream::EndTag(std::u16string_view name) {
  Whole([&] { text_.append(delimiters_.close).append(name).append(delimiters_.end); });
  if (!open_.empty()) open_.pop_back();
}

void ReportStream::CloseTo(std::size_t depth) {
  while (open_.size() > depth) {
    const OpenElement& element = open_.back();
    EndTag(std::u16string(text_, element.at, element.length));
  }
}

// Written as one piece that leaves nothing open, so the open elements'
// record is not touched.
void ReportStream::Element(std::u16string_view name, std::u16string_view value) {
  Whole([&] {
    text_.append(delimiters_.open).append(name).append(delimiters_.end);
    AppendXml(text_, value, true);
    text_.append(delimiters_.close).append(name).append(delimiters_.end);
  });
}

void ReportStream::SignedElement(std::u16string_view name, std::int64_t value) { Element(name, SignedDecimal(value)); }

void ReportStream::UnsignedElement(std::u16string_view name, std::uint64_t value) {
  Element(name, UnsignedDecimal(value));
}

void ReportStream::CDataElement(std::u16string_view name, std::u16string_view value) {
  Whole([&] { WriteCData(name, value); });
}

void ReportStream::WriteCData(std::u16string_view name, std::u16string_view value) {
  StartTag(name);
  text_.append(u"<![CDATA[");
  std::size_t end;
  while ((end = value.find(u"]]>")) != std::u16string_view::npos) {
    AppendXml(text_, value.substr(0, end), false);
    text_.append(u"]]]]><![CDATA[>");
    value.remove_prefix(end + 3);
  }
  AppendXml(text_, value, false);
  text_.append(u"]]>");
  EndTag(name);
}

void ReportStream::ErrorElement() { Element(u"UL_ERROR", u""); }

}  // namespace wifi
