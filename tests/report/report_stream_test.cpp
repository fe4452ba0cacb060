// The report's texts: markup characters as entities in element content,
// CR as a character reference and characters XML cannot carry as U+FFFD in
// element content and CDATA alike.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "report/report_stream.h"

namespace wifi {
namespace {

const std::u16string kReplaced(1, char16_t(0xFFFD));

std::u16string Units(std::initializer_list<char16_t> units) { return std::u16string(units); }

struct TextCase {
  const char* label;
  std::u16string text;
  std::u16string content;  // as element content
  std::u16string cdata;    // inside the CDATA section
};

TEST(ReportStreamTest, TextsStayWellFormed) {
  const TextCase cases[] = {
      {"plain text as it stands", u"Drivers 'n' \"Tools\" caf\u00e9", u"Drivers 'n' \"Tools\" caf\u00e9",
       u"Drivers 'n' \"Tools\" caf\u00e9"},
      {"markup", u"</AdapterDescription><RC_FILE_TAG>C:\\x&y",
       u"&lt;/AdapterDescription&gt;&lt;RC_FILE_TAG&gt;C:\\x&amp;y", u"</AdapterDescription><RC_FILE_TAG>C:\\x&y"},
      {"tab and LF stay, CR as a reference a reader gives back", u"a\tb\rc\nd\r", u"a\tb&#13;c\nd&#13;",
       u"a\tb]]>&#13;<![CDATA[c\nd]]>&#13;<![CDATA["},
      {"control characters", Units({u'a', 0x01, 0x08, 0x0B, 0x0C, 0x0E, 0x1F, 0x00}),
       u"a" + std::u16string(7, char16_t(0xFFFD)), u"a" + std::u16string(7, char16_t(0xFFFD))},
      {"non-characters", Units({0xFFFE, 0xFFFF}), kReplaced + kReplaced, kReplaced + kReplaced},
      {"lone surrogates", Units({0xDC00, u'x', 0xD800}), kReplaced + u"x" + kReplaced, kReplaced + u"x" + kReplaced},
      {"surrogate pair and other planes stay", u"\U0001F600\u65e5", u"\U0001F600\u65e5", u"\U0001F600\u65e5"},
      {"section end split", u"a]]>b", u"a]]&gt;b", u"a]]]]><![CDATA[>b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ReportStream content;
    content.Element(u"E", c.text);
    EXPECT_EQ(content.text(), u"<E>" + c.content + u"</E>");
    ReportStream cdata;
    cdata.CDataElement(u"E", c.text);
    EXPECT_EQ(cdata.text(), u"<E><![CDATA[" + c.cdata + u"]]></E>");
  }
}

TEST(ReportStreamTest, MarkupIsAppendedAsItStands) {
  ReportStream report;
  report.Append(u"<A x=\"1\">");
  report.AppendText(u"<&>");
  report.Append(u"</A>");
  EXPECT_EQ(report.text(), u"<A x=\"1\">&lt;&amp;&gt;</A>");
}

// A report written into the storage of an earlier one starts empty and
// grows in the same memory while it fits.
TEST(ReportStreamTest, StorageHandedOnIsEmptiedAndKept) {
  ReportStream first;
  first.Append(std::u16string(100000, u'a'));
  std::u16string storage = std::move(first).TakeText();
  EXPECT_EQ(storage, std::u16string(100000, u'a'));
  const char16_t* memory = storage.data();

  ReportStream second({}, std::move(storage));
  EXPECT_EQ(second.text(), u"");
  second.StartTag(u"E");
  second.Append(std::u16string(90000, u'b'));
  EXPECT_EQ(second.text(), u"<E>" + std::u16string(90000, u'b'));
  EXPECT_EQ(second.text().data(), memory) << "grew into new memory";
}

// A write that throws halfway leaves nothing of itself, so a report that
// must stop ends between two writes and can close what it opened, with the
// element names it wrote.
TEST(ReportStreamTest, AStoppedReportClosesWhatItOpened) {
  ReportStream report({u"[", u"[/", u"]"});
  report.StartTag(u"Root");
  report.StartTag(u"Adapter");
  report.Element(u"Name", u"x");
  EXPECT_THROW(report.Whole([&] {
    report.StartTag(u"Half");
    report.AppendText(u"written");
    throw std::bad_alloc();
  }),
               std::bad_alloc);
  EXPECT_EQ(report.depth(), 2u);
  report.CloseTo(1);
  report.Element(u"UL_ERROR", u"stopped");
  report.CloseTo(0);
  EXPECT_EQ(report.text(), u"[Root][Adapter][Name]x[/Name][/Adapter][UL_ERROR]stopped[/UL_ERROR][/Root]");
}

}  // namespace
}  // namespace wifi
