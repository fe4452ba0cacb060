// The providers configuration parser on whole documents and capabilities texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "capabilities/providers_parser.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

// Reads up to the first zero unit, so a fixed array compares as a plain string. The array has to
// hold that zero, or the read would run past its end.
std::u16string Text(const CRCCapabilityMeta::Text& text) { return std::u16string(text.data()); }
template <std::size_t N>
std::u16string Text(const std::array<char16_t, N>& text) {
  return std::u16string(text.data());
}

// Puts a fragment inside exactly one capability, which is what Only() later checks for.
std::u16string Wrap(std::u16string_view capability) {
  return u"<Capabilities><Capability>" + std::u16string(capability) + u"</Capability></Capabilities>";
}

// The one capability of a capabilities text.
struct Parsed {
  // The callers pass temporaries that are gone once the constructor returns, so the results the
  // tests read must not point into this text.
  explicit Parsed(const std::u16string& text) { parser.Parse(text.c_str()); }
  // Returns a reference into the parser's own list, so the Parsed object must outlive it. The
  // checks are EXPECT because gtest's fatal assertions compile only in functions that return void.
  const CRCCapability& Only() {
    EXPECT_EQ(parser.rootKind, CProvidersParser::kCapabilitiesRoot);
    EXPECT_NE(parser.curCapabilities, nullptr);
    EXPECT_EQ(parser.curCapabilities->Items.size(), 1u);
    return parser.curCapabilities->Items.front();
  }
  CProvidersParser parser;
};

TEST(ProvidersParser, CapabilitiesTextGivesItsCapability) {
  Parsed parsed(u"<Capabilities><Capability><Name>A</Name><Value>1</Value></Capability></Capabilities>");
  const CRCCapability& capability = parsed.Only();
  EXPECT_EQ(capability.Name, u"A");
  EXPECT_EQ(capability.Value, u"1");
  // The next four checks fix what a capability reports when the element is absent: key 0, visible,
  // no metadata, and an optional without a value rather than an empty string.
  EXPECT_EQ(capability.Key, 0u);
  EXPECT_TRUE(capability.IsVisible());
  EXPECT_EQ(capability.GetMeta(), nullptr);
  EXPECT_FALSE(capability.DisplayName.has_value());
  // The closing tag hands the capability over to the list and clears the current pointer.
  EXPECT_EQ(parsed.parser.curCapability, nullptr);
  EXPECT_EQ(parsed.parser.curProvider, nullptr);
}

TEST(ProvidersParser, CapabilityElementsAndTheirTexts) {
  // Traced rows: "b" is an unknown element, so it neither empties nor takes the text, and a, c and
  // d join to "acd". In Name x, Value y, z, the start of Value empties "x" and its end takes "y",
  // so only "z" is left for Name. InitialWait outside a provider takes nothing at its end, so its
  // "5" stays and Name becomes "5z".
  struct Case {
    const char16_t* inside;
    // Null, here and in value, expects an optional without a value; u"" expects one that is
    // present but empty, as an element without text gives.
    const char16_t* name;
    const char16_t* value;
    bool visible;
    // Unsigned 32 bits: the text " -2" is read past its blank and sign and wraps to 0xFFFFFFFE.
    std::uint32_t key;
  } cases[] = {
      {u"<Name>a<b>c</b>d</Name>", u"acd", nullptr, true, 0},
      {u"<Visibility>0</Visibility><Name>N</Name>", u"N", nullptr, false, 0},
      {u"<Visibility> 7x</Visibility>", nullptr, nullptr, true, 0},
      {u"<Key> -2</Key><Value>v &amp; &#x41;</Value>", nullptr, u"v & A", true, 0xFFFFFFFEu},
      {u"<Name> spaced \n</Name><Value></Value>", u" spaced \n", u"", true, 0},
      {u"<Name x=\"1\">attr</Name><Value y='z'>2</Value>", u"attr", u"2", true, 0},
      // A recognised element empties the text at its start; "DLL" outside a
      // provider does nothing at its end, so its text stays collected.
      {u"<Name>x<DLL>y</DLL>z</Name>", u"yz", nullptr, true, 0},
      {u"<Name>x<Value>y</Value>z</Name>", u"z", u"y", true, 0},
      {u"<Name>x<InitialWait>5</InitialWait>z</Name>", u"5z", nullptr, true, 0},
      {u"<Name>x<EstimatedReportSize>5</EstimatedReportSize>z</Name>", u"5z", nullptr, true, 0},
      {u"<Name>A</Name><Name>B</Name>", u"B", nullptr, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Narrow(c.inside));
    Parsed parsed(Wrap(c.inside));
    const CRCCapability& capability = parsed.Only();
    EXPECT_EQ(capability.Name, c.name ? std::optional<std::u16string>(c.name) : std::nullopt);
    EXPECT_EQ(capability.Value, c.value ? std::optional<std::u16string>(c.value) : std::nullopt);
    EXPECT_EQ(capability.IsVisible(), c.visible);
    EXPECT_EQ(capability.Key, c.key);
  }
}

TEST(ProvidersParser, MetadataElements) {
  // RefPath is kept only beside a Reference, so the row without one expects an empty path. The
  // nested rows expect a fallback at the outer end: DataType 3, Reference 0, an empty RefPath or
  // DependentTag, and a bound of -1 with no range.
  struct Case {
    const char16_t* inside;
    std::int32_t dataType, reference;
    const char16_t* refPath;
    const char16_t* dependentTag;
    // Becomes true as soon as one bound has been read, even where the bound's value is not carried
    // over; a lone Min of 5 without a DataType gives true with both bounds at 0.
    bool hasRange;
    std::int32_t min, max;
  } cases[] = {
      {u"<DataType>3</DataType><Reference>1</Reference><RefPath>HKEY_CURRENT_USER\\S|L</RefPath>", 3, 1,
       u"HKEY_CURRENT_USER\\S|L", u"", false, 0, 0},
      {u"<DependentTag>LOG</DependentTag><RefPath>ignored</RefPath>", 0, 0, u"", u"LOG", false, 0, 0},
      {u"<DataType>2</DataType><Min>5</Min>", 2, 0, u"", u"", true, 5, 0},
      {u"<DataType>2</DataType><Max>-6</Max><Min>1</Min>", 2, 0, u"", u"", true, 1, -6},
      {u"<Min>5</Min>", 0, 0, u"", u"", true, 0, 0},  // bounds travel only with DataType 2
      // Nested children of the same name: the outer end takes the other branch.
      {u"<DataType><DataType>1</DataType></DataType>", 3, 0, u"", u"", false, 0, 0},
      {u"<Reference>2<Reference>1</Reference></Reference>", 0, 0, u"", u"", false, 0, 0},
      {u"<Reference>2</Reference><RefPath><RefPath>a</RefPath>b</RefPath>", 0, 2, u"", u"", false, 0, 0},
      {u"<DependentTag><DependentTag>a</DependentTag></DependentTag>", 0, 0, u"", u"", false, 0, 0},
      {u"<DataType>2</DataType><Min><Min>4</Min></Min>", 2, 0, u"", u"", false, -1, 0},
      {u"<DataType>2</DataType><Max><Max>4</Max></Max>", 2, 0, u"", u"", false, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Narrow(c.inside));
    Parsed parsed(Wrap(u"<MetaData>" + std::u16string(c.inside) + u"</MetaData>"));
    const CRCCapabilityMeta* meta = parsed.Only().GetMeta();
    // Fatal, since the checks below read through the pointer.
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->DataType, c.dataType);
    EXPECT_EQ(meta->Reference, c.reference);
    EXPECT_EQ(Text(meta->RefPath), c.refPath);
    EXPECT_EQ(Text(meta->DependentTag), c.dependentTag);
    EXPECT_EQ(meta->HasRange, c.hasRange);
    EXPECT_EQ(meta->Min, c.min);
    EXPECT_EQ(meta->Max, c.max);
    EXPECT_EQ(parsed.parser.curMeta, nullptr);
  }
}

TEST(ProvidersParser, MetadataChildrenOutsideMetaDataDoNothing) {
  // Without a MetaData element around it, DataType has no metadata to fill and must not create
  // any; the Name after it still has to arrive.
  Parsed parsed(Wrap(u"<DataType>2</DataType><Name>A</Name>"));
  EXPECT_EQ(parsed.Only().GetMeta(), nullptr);
  EXPECT_EQ(parsed.Only().Name, u"A");
}

TEST(ProvidersParser, FullConfigurationReversesProvidersAndKeepsCapabilityOrder) {
  CProvidersParser parser;
  parser.Parse(
      u"<Providers>"
      u"<Provider><DLL>First.dll</DLL><Name>One</Name><DisplayName>Shown</DisplayName><Key>4</Key>"
      u"<EstimatedReportSize>-5</EstimatedReportSize><InitialWait>300</InitialWait>"
      u"<Capabilities><Capability><Name>A</Name><Key>9</Key><DisplayName>a</DisplayName>"
      u"<DefaultValue>0</DefaultValue><GroupName>G</GroupName></Capability>"
      u"<Capability><Name>B</Name></Capability></Capabilities></Provider>"
      u"<Provider><DLL>Second.dll</DLL></Provider>"
      u"</Providers>");
  EXPECT_EQ(parser.rootKind, CProvidersParser::kProvidersRoot);
  ASSERT_NE(parser.curProviders, nullptr);
  // Once an element closes, its object belongs to its parent, so only the outermost current
  // pointer is still set.
  EXPECT_EQ(parser.curProvider, nullptr);
  EXPECT_EQ(parser.curCapabilities, nullptr);
  ASSERT_EQ(parser.curProviders->Items.size(), 2u);
  // The provider read last stands first, so front() is Second.dll. Capabilities are appended
  // instead and keep the order of the text.
  const CRCProvider& second = parser.curProviders->Items.front();
  const CRCProvider& first = parser.curProviders->Items.back();
  EXPECT_EQ(Text(second.Dll), u"Second.dll");
  // A provider without an InitialWait waits 2000, and one without a Capabilities element has a
  // null pointer, not an empty list.
  EXPECT_EQ(second.InitialWait, 2000);
  EXPECT_EQ(second.Capabilities, nullptr);
  EXPECT_EQ(Text(first.Dll), u"First.dll");
  EXPECT_EQ(Text(first.Name), u"One");
  EXPECT_EQ(Text(first.DisplayName), u"Shown");
  // Key, Name and DisplayName occur at both levels. The provider must keep 4 although the
  // capability inside it has a Key of 9, so an open capability takes the element before the
  // provider does.
  EXPECT_EQ(first.Key, 4);
  EXPECT_EQ(first.EstimatedReportSize, -5);
  EXPECT_EQ(first.InitialWait, 300);
  ASSERT_NE(first.Capabilities, nullptr);
  ASSERT_EQ(first.Capabilities->Items.size(), 2u);
  EXPECT_EQ(first.Capabilities->Items.front().Name, u"A");
  EXPECT_EQ(first.Capabilities->Items.front().Key, 9u);
  EXPECT_EQ(first.Capabilities->Items.front().DisplayName, u"a");
  EXPECT_EQ(first.Capabilities->Items.front().DefaultValue, u"0");
  EXPECT_EQ(first.Capabilities->Items.front().GroupName, u"G");
  EXPECT_EQ(first.Capabilities->Items.back().Name, u"B");
}

TEST(ProvidersParser, RootKindIsTheFirstContainer) {
  struct Case {
    // Elements that are no container leave the root unset, and containers nested further in do not
    // change it: the Provider row also holds Capabilities and a Capability.
    const char16_t* text;
    std::uint32_t rootKind;
  } cases[] = {
      {u"<Other><Name>x</Name></Other>", CProvidersParser::kNoRoot},
      {u"<Provider><Capabilities><Capability><Name>A</Name></Capability></Capabilities></Provider>",
       CProvidersParser::kProviderRoot},
      {u"<Capability><Name>A</Name></Capability>", CProvidersParser::kCapabilityRoot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Narrow(c.text));
    CProvidersParser parser;
    parser.Parse(c.text);
    EXPECT_EQ(parser.rootKind, c.rootKind);
  }
  // A Provider or Capability at the root has no list to go into, so after its closing tag it stays
  // reachable through the current pointer, unlike one inside a container.
  CProvidersParser provider;
  provider.Parse(cases[1].text);
  ASSERT_NE(provider.curProvider, nullptr);
  ASSERT_NE(provider.curProvider->Capabilities, nullptr);
  EXPECT_EQ(provider.curProvider->Capabilities->Items.front().Name, u"A");
  CProvidersParser capability;
  capability.Parse(cases[2].text);
  ASSERT_NE(capability.curCapability, nullptr);
  EXPECT_EQ(capability.curCapability->Name, u"A");
}

TEST(ProvidersParser, NamesAreCaseSensitive) {
  // "capability" is unknown, so its children land on the capability around it.
  Parsed parsed(Wrap(u"<Name>A</Name><capability><Name>B</Name><value>1</value></capability>"));
  // The lower-case closing tag does not finish the capability either. B replaces A in the single
  // open one, and the lower-case value element sets nothing.
  EXPECT_EQ(parsed.Only().Name, u"B");
  EXPECT_FALSE(parsed.Only().Value.has_value());
}

TEST(ProvidersParser, SyntaxErrorKeepsWhatWasFinished) {
  // Expat stops at the mismatched closing tag, so the second capability never reaches its own end
  // and does not enter the list; Only() fails if it did.
  Parsed parsed(
      u"<Capabilities><Capability><Name>A</Name></Capability><Capability><Name>B</Oops>"
      u"</Capability></Capabilities>");
  EXPECT_EQ(parsed.Only().Name, u"A");
}

// An allocator for expat that grants a fixed number of allocations.
std::size_t allocationsLeft = 0;
// Tests the counter before lowering it: with 2 left, two requests are served and the third gets
// null, the way malloc reports failure.
void* Allocate(std::size_t size) { return allocationsLeft-- == 0 ? nullptr : std::malloc(size); }
// A refusal leaves the old block untouched, as a failing realloc does, so the caller still owns it
// and must free it.
void* Reallocate(void* block, std::size_t size) { return allocationsLeft-- == 0 ? nullptr : std::realloc(block, size); }
// Releasing memory is not counted, so a parser that ran short can still clean up.
const XML_Memory_Handling_Suite kRationed{Allocate, Reallocate, std::free};

TEST(ProvidersParser, RunningOutOfMemoryKeepsTheCapabilitiesFinishedBefore) {
  const std::u16string text =
      u"<Capabilities><Capability><Name>A</Name></Capability><Capability><Name>B</Name>"
      u"</Capability><Capability><Name>C</Name></Capability></Capabilities>";
  const std::vector<std::u16string> all{u"A", u"B", u"C"};
  // Each round grants one request more, which moves the refusal one allocation further into the
  // parse until the whole text gets through.
  for (std::size_t granted = 0;; ++granted) {
    SCOPED_TRACE(granted);
    // Set before the parser is built, because creating it may already draw on the allowance.
    allocationsLeft = granted;
    CProvidersParser parser(&kRationed);
    parser.Parse(text.c_str());
    // With the very first request refused there is no expat parser, so no element can have set a
    // root.
    if (granted == 0) EXPECT_EQ(parser.rootKind, CProvidersParser::kNoRoot);
    std::vector<std::u16string> names;
    if (parser.curCapabilities) {
      for (const CRCCapability& capability : parser.curCapabilities->Items) names.push_back(*capability.Name);
    }
    // Checked before std::equal, which would otherwise read past the end of the expected names.
    ASSERT_LE(names.size(), all.size());
    // The names must be a leading part of the full list: none, A, or A and B are fine, while B
    // alone would mean a lost capability.
    EXPECT_TRUE(std::equal(names.begin(), names.end(), all.begin()));
    if (names == all) break;
    // Ends the otherwise endless loop if no allowance is ever enough.
    ASSERT_LT(granted, 1000u) << "the parse never finished";
  }
}

TEST(ProvidersParser, LongTextCrossesPieceBoundaries) {
  // Names of 37 characters in elements of 100 characters put element texts
  // across the 4000-byte (2000-unit) pieces.
  std::u16string text = u"<Capabilities>";
  std::vector<std::u16string> names;
  for (int i = 0; i < 90; ++i) {
    // Letter and digit together repeat only after 130 elements, so all 90 names differ and a lost
    // or swapped capability shows up.
    std::u16string name(36, static_cast<char16_t>(u'a' + i % 26));
    name += static_cast<char16_t>(u'0' + i % 10);
    names.push_back(name);
    text +=
        u"<Capability><Name>" + name + u"</Name><Value>" + std::u16string(1, u'0' + i % 10) + u"</Value></Capability>";
  }
  text += u"</Capabilities>";
  // Guards the premise of the test. Each element has 91 units, so 90 of them and the outer tags
  // make 8219 units, or 16438 bytes, more than three pieces.
  ASSERT_GT(text.size() * 2, 3 * 4000u);
  CProvidersParser parser;
  parser.Parse(text.c_str());
  ASSERT_NE(parser.curCapabilities, nullptr);
  ASSERT_EQ(parser.curCapabilities->Items.size(), names.size());
  std::size_t i = 0;
  for (const auto& capability : parser.curCapabilities->Items) {
    EXPECT_EQ(capability.Name, names[i]) << i;
    EXPECT_EQ(capability.Value, std::u16string(1, u'0' + i % 10)) << i;
    ++i;
  }
}

TEST(ProvidersParser, LongestReferenceIsKept) {
  // 259 units is the longest path kept; the next test expects one of 300 to be dropped.
  const std::u16string path(259, u'p');
  Parsed parsed(Wrap(u"<MetaData><Reference>2</Reference><RefPath>" + path + u"</RefPath></MetaData>"));
  ASSERT_NE(parsed.Only().GetMeta(), nullptr);
  EXPECT_EQ(Text(parsed.Only().GetMeta()->RefPath), path);
}

TEST(ProvidersParser, OverlongTextsAreCut) {
  const std::u16string huge(5000, u'v');
  // Longer than the 259 units that a path, tag, DLL or display name can hold, so one string serves
  // all four checks.
  const std::u16string path(300, u'p');
  Parsed parsed(Wrap(u"<Value>" + huge + u"</Value><MetaData><Reference>1</Reference><RefPath>" + path +
                     u"</RefPath><DependentTag>" + path + u"</DependentTag></MetaData>"));
  const CRCCapability& capability = parsed.Only();
  // Text beyond the limit is left out without failing the parse: 5000 units become 3999, and the
  // elements after it are still read.
  EXPECT_EQ(capability.Value, huge.substr(0, 3999));
  ASSERT_NE(capability.GetMeta(), nullptr);
  EXPECT_EQ(Text(capability.GetMeta()->RefPath), u"");  // dropped, never cut
  EXPECT_EQ(Text(capability.GetMeta()->DependentTag), path.substr(0, 259));

  CProvidersParser provider;
  const std::u16string name(2000, u'n');
  provider.Parse((u"<Provider><DLL>" + path + u"</DLL><Name>" + name + u"</Name><DisplayName>" + path +
                  u"</DisplayName></Provider>")
                     .c_str());
  ASSERT_NE(provider.curProvider, nullptr);
  EXPECT_EQ(Text(provider.curProvider->Dll), path.substr(0, 259));
  // A provider's Name has more room than its DLL and DisplayName: 1023 units against 259.
  EXPECT_EQ(Text(provider.curProvider->Name), name.substr(0, 1023));
  EXPECT_EQ(Text(provider.curProvider->DisplayName), path.substr(0, 259));
}

}  // namespace
}  // namespace wifi
