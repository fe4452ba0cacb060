// The registry XML document line by line: declaration, indentation, tags,
// attributes, escaping and the file's life.
#include <gtest/gtest.h>

#include <algorithm>

#include "registry_xml/attribute_text.h"
#include "registry_xml/registry_xml_element.h"
#include "registry_xml/registry_xml_writer.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

// Checks the bytes that RegistryXmlWriter puts into a file, both for lines made by
// RegistryXmlElement and for lines built in place. The writer creates its file at the first line,
// puts the declaration in front and keeps the file open until Close or its destructor. A new name
// is taken only while it is closed. Lines that cannot be written are dropped, and problem()
// remembers why. The last tests check the escaping and the indentation on their own, without a
// file.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

class RegistryXmlWriterTest : public ::testing::Test {
 protected:
  // Naming the file does not create it, so a test can still arrange a failure before its first
  // line.
  RegistryXmlWriterTest() { writer.SetFileName("TEMP\\out.xml"); }
  // Looking up a missing path with [] adds an empty entry. Tests that expect no file therefore ask
  // contents.count instead.
  const std::string& File() { return fake.files.contents[u"TEMP\\out.xml"]; }

  // Declared before the writer, which is built from its parts. Members are destroyed in reverse
  // order, so the fake is still there when the writer's destructor closes its file.
  testing::FakePort fake;
  RegistryXmlWriter writer{fake.files, fake.codePages};
};

TEST_F(RegistryXmlWriterTest, NothingWrittenCreatesNoFile) {
  EXPECT_EQ(fake.files.contents.count(u"TEMP\\out.xml"), 0u);
}

TEST_F(RegistryXmlWriterTest, EmptyRootIsThreeLines) {
  const RegistryXmlElement root("Windows_Registry");
  root.WriteStartTag(writer);
  root.WriteEndTag(writer);
  // Lines are gathered in a block before they go out, so the file is compared only after Close.
  writer.Close();
  EXPECT_EQ(File(), std::string(kDeclaration) + " <Windows_Registry>\r\n </Windows_Registry>\r\n");
  EXPECT_EQ(fake.files.openFiles(), 0u);
}

TEST_F(RegistryXmlWriterTest, TagFormsAndDepth) {
  RegistryXmlElement outer("Outer");
  outer.SetAttribute("name", "o");
  RegistryXmlElement inner("Inner");
  inner.SetAttribute("a", "1");
  inner.SetAttribute("b", "");
  // The attribute keeps its place before b and takes the new value. The empty b is still written,
  // as b="".
  inner.SetAttribute("a", "2");  // replaced in place
  outer.WriteStartTag(writer);
  inner.WriteEmptyElement(writer);
  // An instruction stands at the current depth, an element one space deeper. With Outer open that
  // is one space here and two for Inner.
  inner.WriteProcessingInstruction(writer);
  inner.WriteStartTag(writer);
  inner.WriteEndTag(writer);
  outer.WriteEndTag(writer);
  // Each start tag adds a level and its end tag takes it away; the empty element and the
  // instruction leave the depth alone.
  EXPECT_EQ(writer.depth, 0);
  writer.Close();
  EXPECT_EQ(File(), std::string(kDeclaration) +
                        " <Outer name=\"o\">\r\n"
                        "  <Inner a=\"2\" b=\"\"/>\r\n"
                        " <?Inner a=\"2\" b=\"\"?>\r\n"
                        "  <Inner a=\"2\" b=\"\">\r\n"
                        "  </Inner>\r\n"
                        " </Outer>\r\n");
}

// Lines of every length come out whole: 512 bytes with a value of 496, and
// one longer than the block the writer gathers lines in.
TEST_F(RegistryXmlWriterTest, LongAndShortLinesComeOutWhole) {
  // The text around the value takes 16 bytes: 11 up to the opening quote and 5 from the closing
  // quote to the line end. So 495, 496 and 497 give lines of 511, 512 and 513 bytes.
  for (const std::size_t length : {0, 495, 496, 497, 4000, 300000}) {
    SCOPED_TRACE(length);
    const std::string value(length, 'v');
    RegistryXmlElement element("E");
    element.SetAttribute("value", value);
    element.WriteEmptyElement(writer);
    // The writer keeps the file name after closing, so the next round makes the same file again,
    // with a new declaration.
    writer.Close();
    EXPECT_EQ(File(), std::string(kDeclaration) + " <E value=\"" + value + "\"/>\r\n");
    fake.files.contents.clear();
  }
}

TEST_F(RegistryXmlWriterTest, DeclarationIsNeverIndentedAndKeepsTheDepth) {
  // Set by hand to show that Write passes its text on as it is: neither the declaration nor the
  // line gets the four spaces.
  writer.depth = 4;
  writer.Write("first\r\n");
  EXPECT_EQ(writer.depth, 4);
  writer.Close();
  EXPECT_EQ(File(), std::string(kDeclaration) + "first\r\n");
}

TEST_F(RegistryXmlWriterTest, WriteAfterCloseStartsTheFileAnew) {
  writer.Write("old\r\n");
  writer.Close();
  writer.SetFileName("TEMP\\other.xml");  // taken: the file is closed again
  writer.Write("new\r\n");
  writer.Close();
  EXPECT_EQ(fake.files.contents[u"TEMP\\other.xml"], std::string(kDeclaration) + "new\r\n");
  // The first file stays as it was closed; the second set of lines goes only to the new name.
  EXPECT_EQ(File(), std::string(kDeclaration) + "old\r\n");
}

TEST_F(RegistryXmlWriterTest, FileNameIsIgnoredWhileOpen) {
  writer.Write("one\r\n");
  // Ignored without an error, since the file is open. The line after it still joins the first one.
  writer.SetFileName("TEMP\\other.xml");
  writer.Write("two\r\n");
  writer.Close();
  EXPECT_EQ(File(), std::string(kDeclaration) + "one\r\ntwo\r\n");
  EXPECT_EQ(fake.files.contents.count(u"TEMP\\other.xml"), 0u);
}

TEST_F(RegistryXmlWriterTest, LinesAreDroppedUntilTheFileCanBeCreated) {
  fake.files.failCreate.insert(u"TEMP\\out.xml");
  writer.Write("lost\r\n");
  EXPECT_EQ(fake.files.contents.count(u"TEMP\\out.xml"), 0u);
  fake.files.failCreate.clear();
  // Creation is tried again with each write, not given up after the first failure. The declaration
  // comes with the first line that succeeds.
  writer.Write("kept\r\n");
  writer.Close();
  EXPECT_EQ(File(), std::string(kDeclaration) + "kept\r\n");
  // A line was lost, so the file is not the whole document.
  EXPECT_EQ(writer.problem(), std::u16string(u"the file cannot be created (error 5)"));
}

// The file is always made new, never written through what stands in its
// place, and every line lost is told.
TEST_F(RegistryXmlWriterTest, TheFileIsMadeNewOrTheWriterSaysWhyNot) {
  const std::u16string path = u"TEMP\\out.xml";
  const struct {
    const char* label;
    // A plain function pointer, so the lambdas cannot capture and get the path as an argument.
    void (*arrange)(testing::FakeFiles&, const std::u16string&);
    const char16_t* problem;  // null: every line arrived
    const char* left;         // what the path holds afterwards; null: nothing
    // Rows that leave this out get false, which is why only the link and the folder state it.
    bool refused = false;     // a link or folder stands there
  } cases[] = {
      {"an earlier file goes first", [](auto& files, auto& p) { files.contents[p] = "stale"; }, nullptr, "fresh"},
      {"a reparse point is refused", [](auto& files, auto& p) { files.reparsePoints.insert(p); },
       u"it is a reparse point", nullptr, true},
      {"a folder is refused", [](auto& files, auto& p) { files.directories.insert(p); }, u"it is a folder", nullptr,
       true},
      {"an earlier file that stays",
       [](auto& files, auto& p) {
         files.contents[p] = "stale";
         files.undeletable.insert(p);
       },
       u"an earlier file cannot be removed (error 5)", "stale"},
      {"a file that cannot be created", [](auto& files, auto& p) { files.failCreate.insert(p); },
       u"the file cannot be created (error 5)", nullptr},
      {"a file that cannot be written", [](auto& files, auto& p) { files.failWrite.insert(p); },
       u"the file cannot be written (error 112)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing::FakePort local;
    c.arrange(local.files, path);
    RegistryXmlWriter fresh(local.files, local.codePages);
    fresh.SetFileName("TEMP\\out.xml");
    fresh.Write("fresh\r\n");
    fresh.Close();
    // problem() is empty only when every line arrived, so it alone tells a caller whether the
    // document is whole.
    if (c.problem == nullptr) {
      EXPECT_FALSE(fresh.problem());
    } else {
      EXPECT_EQ(fresh.problem(), std::u16string(c.problem));
    }
    // Asked before the lookup below, which would itself add an entry for a missing path.
    const bool kept = local.files.contents.count(path) != 0;
    EXPECT_EQ(kept, c.left != nullptr);
    if (kept) {
      // Here "fresh" is short for the declaration and the new line; other texts are compared as
      // they stand. The empty text means that the file was created but took no bytes.
      const std::string expected = c.left == std::string("fresh") ? std::string(kDeclaration) + "fresh\r\n" : c.left;
      EXPECT_EQ(local.files.contents[path], expected);
    }
    // What stood in the file's place is never removed.
    EXPECT_EQ(local.files.reparsePoints.count(path) + local.files.directories.count(path), c.refused ? 1u : 0u);
  }
}

TEST_F(RegistryXmlWriterTest, LinesOfAnUnclosedWriterReachTheFile) {
  {
    // Leaves its scope without Close, so the destructor has to write out the gathered lines and
    // close the file.
    RegistryXmlWriter unclosed(fake.files, fake.codePages);
    unclosed.SetFileName("TEMP\\unclosed.xml");
    unclosed.Write("line\r\n");
  }
  EXPECT_EQ(fake.files.contents[u"TEMP\\unclosed.xml"], std::string(kDeclaration) + "line\r\n");
  EXPECT_EQ(fake.files.openFiles(), 0u);
}

// A line built in place holds what an element's line would, whatever its
// length: texts that end their slices on a pair or a quote, and a line
// longer than the writer's block between two ordinary ones.
TEST_F(RegistryXmlWriterTest, LinesBuiltInPlaceComeOutAsElementLines) {
  // Places a text right after a chosen number of plain characters. With 4095 in front, the two
  // halves of a surrogate pair lie on either side of position 4096.
  const auto ending = [](std::size_t before, std::u16string_view end) {
    return std::u16string(before, u'a') + std::u16string(end);
  };
  const std::u16string texts[] = {
      u"",
      u"q\"<\u00e9\t",
      ending(4095, u"\U0001F600"),
      ending(4096, u"\""),
      ending(4097, u"\U0001F600"),
      std::u16string(40000, u'"') + u"\U0001F600" + std::u16string(9000, u'b'),
  };
  // From no indentation at all, over the counts around 8, up to one far longer than the tags of
  // the line.
  for (std::size_t indentation : {0, 1, 7, 8, 9, 600}) {
    for (const std::u16string& text : texts) {
      SCOPED_TRACE(::testing::Message() << indentation << " spaces, " << text.size() << " units");
      writer.Write("before\r\n");
      // A false means the line has no file to go to and must not be built, so the test stops here.
      ASSERT_TRUE(writer.BeginLine(indentation));
      // Room gives the place for at least the bytes asked for, and Took is told where the copying
      // ended. Without Took the writer would not know how much was filled.
      writer.Took(std::copy_n("<E a=\"", 6, writer.Room(6)));
      writer.PutAttributeText(text);
      writer.Took(std::copy_n("\"/>", 3, writer.Room(3)));
      // Adds the line end: the pieces above stop at the closing bracket, while the expected text
      // has \r\n after it.
      writer.EndLine();
      writer.Write("after\r\n");
      writer.Close();
      // EscapeAttributeText gives the expected text, which ties the two ways of escaping together.
      // The lines before and after show that a long line neither overtakes nor swallows its
      // neighbours.
      EXPECT_EQ(File(), std::string(kDeclaration) + "before\r\n" + std::string(indentation, ' ') + "<E a=\"" +
                            EscapeAttributeText(text) + "\"/>\r\nafter\r\n");
      fake.files.contents.clear();
    }
  }
}

TEST_F(RegistryXmlWriterTest, ALineBuiltInPlaceIsDroppedUntilTheFileCanBeCreated) {
  fake.files.failCreate.insert(u"TEMP\\out.xml");
  // Once this returns false, the calls that fill and end the line are left out. The next BeginLine
  // tries to create the file again.
  EXPECT_FALSE(writer.BeginLine(2));
  fake.files.failCreate.clear();
  ASSERT_TRUE(writer.BeginLine(2));
  writer.PutAttributeText(u"kept");
  writer.EndLine();
  writer.Close();
  EXPECT_EQ(File(), std::string(kDeclaration) + "  kept\r\n");
}

TEST(AttributeTextTest, EscapingAndUtf8) {
  const struct {
    const char* label;
    // Texts with lone surrogates or a zero are built from lists of units. A plain literal would
    // end at the zero.
    std::u16string text;
    std::string escaped;
  } cases[] = {
      {"markup", u"a\"b<c>d&e'f", "a&quot;b&lt;c>d&amp;e'f"},
      {"latin", u"caf\u00e9", "caf\xc3\xa9"},
      {"outside every single-byte code page", u"\u65e5\u03a9", "\xe6\x97\xa5\xce\xa9"},
      {"surrogate pair", u"\U0001F600", "\xf0\x9f\x98\x80"},
      {"tab and line ends as references", u"a\tb\r\nc", "a&#9;b&#13;&#10;c"},
      {"control characters", std::u16string{u'a', 0x01, 0x1F, 0x0B, 0x00},
       "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"non-characters", std::u16string{0xFFFE, 0xFFFF}, "\xef\xbf\xbd\xef\xbf\xbd"},
      {"lone surrogates", std::u16string{0xD800, u'x', 0xDC00}, "\xef\xbf\xbdx\xef\xbf\xbd"},
      {"empty", u"", ""},
  };
  // Tab and line ends must become references because an XML parser turns the bare characters in an
  // attribute into spaces. Characters that XML forbids become U+FFFD, the bytes EF BF BD, one for
  // each unit.
  for (const auto& c : cases) EXPECT_EQ(EscapeAttributeText(c.text), c.escaped) << c.label;
}

// Long texts are escaped a few thousand characters at a time: whatever
// stands where one stretch ends comes out as it would anywhere else.
TEST(AttributeTextTest, LongTextsComeOutWholeWhereverTheirCharactersFall) {
  const struct {
    const char* label;
    std::u16string unit;
    std::string escaped;
  } ends[] = {
      {"surrogate pair", u"\U0001F600", "\xf0\x9f\x98\x80"},
      {"quote", u"\"", "&quot;"},
      {"lone high surrogate", std::u16string{0xD800}, "\xef\xbf\xbd"},
      {"plain", u"z", "z"},
  };
  for (const auto& end : ends) {
    // Moves the unit across position 4096 one step at a time, so that it ends before it, lies
    // across it and starts after it.
    for (std::size_t before = 4090; before <= 4100; ++before) {
      // The unit comes twice: in front of ordinary markup and as the very last thing in the text.
      // A lone high surrogate must not swallow the "<" that follows, nor wait for a partner at the
      // end.
      const std::u16string text = std::u16string(before, u'a') + end.unit + u"<b" + end.unit;
      EXPECT_EQ(EscapeAttributeText(text), std::string(before, 'a') + end.escaped + "&lt;b" + end.escaped)
          << end.label << " after " << before;
    }
  }
  const auto repeated = [](std::string_view text, int times) {
    std::string whole;
    for (int at = 0; at < times; ++at) whole += text;
    return whole;
  };
  // Every character at its longest, over several stretches.
  EXPECT_EQ(EscapeAttributeText(std::u16string(10000, u'"')), repeated("&quot;", 10000));
}

TEST(AttributeTextTest, IndentIsSpacesOnlyForPositiveCounts) {
  EXPECT_EQ(MakeIndent(3), "   ");
  EXPECT_EQ(MakeIndent(0), "");
  // A negative count must give no spaces; turned into an unsigned size it would become a huge one.
  EXPECT_EQ(MakeIndent(-2), "");
}

}  // namespace
}  // namespace wifi
