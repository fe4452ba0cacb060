// ulhost reads the configuration's slices with its own reader; it must take
// from them what the provider's parser takes, or the capabilities it shows
// and sends back would not be the ones the provider understood.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "host/configuration/configuration_reader.h"
#include "provider/wifi_provider.h"
#include "tests/doubles/fake_port.h"
#include "tests/host/configuration/both_readers.h"

namespace ulhost::testing {
namespace {

using wifi::testing::Narrow;

// Each text goes through both pairs, whichever kind it is: a provider text is also read as
// capabilities and the other way round, so the readers must agree on a root that is not theirs as
// well. The trace is cut to 200 characters because some cases run to thousands.
void ExpectBothReadAlike(const std::u16string& text) {
  SCOPED_TRACE(Narrow(text.substr(0, 200)));
  EXPECT_EQ(CapabilitiesAsHostReads(text), CapabilitiesAsProviderReads(text));
  EXPECT_EQ(ProviderAsHostReads(text), ProviderAsProviderReads(text));
}

// The slices as ulhost gets them: cut from the sample configuration by the
// provider itself.
TEST(ConfigurationReader, ReadsTheSampleConfigurationAsTheProviderDoes) {
  // Opened in binary mode so that the bytes, line ends included, reach the fake port unchanged on
  // Windows.
  std::ifstream file(WIFI_SOURCE_DIR "/config/WiFiProvider.xml", std::ios::binary);
  ASSERT_TRUE(file) << "config/WiFiProvider.xml missing";
  // Only a key into the fake port's files: the provider is initialized with the same path, and the
  // sample's bytes are stored under it, so no such file need exist on the disk.
  constexpr char16_t kPath[] = u"C:\\WiFiProvider.xml";
  wifi::testing::FakePort fake;
  fake.files.contents[kPath] = std::string(std::istreambuf_iterator<char>(file), {});
  wifi::CWiFiProvider provider(fake.port);
  provider.Initialize(kPath);

  // The buffer starts out all zeros, and the text's end is found by looking for the first zero
  // character; the length that EnumCapabilities takes goes in as 0 and is not used for the resize.
  std::u16string capabilities(128001, u'\0');
  std::uint64_t length = 0;
  provider.EnumCapabilities(capabilities.data(), &length);
  capabilities.resize(std::char_traits<char16_t>::length(capabilities.c_str()));
  std::u16string info(4000, u'\0');
  // Here, unlike above, the length matters both ways: it goes in as the buffer's 4000 characters,
  // and what comes back is used as the number of characters to keep.
  length = info.size();
  provider.GetProviderInfo(info.data(), &length);
  info.resize(length);

  const std::vector<ConfiguredCapability> read = ReadCapabilities(capabilities);
  // Needed beside the comparison below: two readers that both found nothing would give two equal
  // empty strings. An assertion that stops the test, because front() on an empty list is
  // undefined.
  ASSERT_GT(read.size(), 20u);
  EXPECT_EQ(read.front().name, u"WIFIPLR");
  EXPECT_EQ(CapabilitiesAsHostReads(capabilities), CapabilitiesAsProviderReads(capabilities));
  std::size_t withMeta = 0;
  // has_value() adds 1 for each capability with metadata, so that the comparison is known to have
  // covered metadata as well.
  for (const ConfiguredCapability& capability : read) withMeta += capability.meta.has_value();
  EXPECT_GT(withMeta, 0u) << "the sample's levels and commands carry metadata";

  const std::optional<ProviderInfo> described = ReadProvider(info);
  ASSERT_TRUE(described.has_value());
  EXPECT_EQ(described->library, u"WiFiProvider.dll");
  // Checked against a literal value, so an agreement of both readers on a wrong or missing number
  // would not pass.
  EXPECT_EQ(described->estimatedReportSize, 32768);
  EXPECT_EQ(ProviderAsHostReads(info), ProviderAsProviderReads(info));
}

// Adds the root and one capability around the given elements, so that a case shows just what is
// unusual about it. The text goes in unescaped, which lets a case carry markup, entities and
// CDATA.
std::u16string Wrap(std::u16string_view capability) {
  return u"<Capabilities><Capability>" + std::u16string(capability) + u"</Capability></Capabilities>";
}

// The same for elements that belong inside the metadata of a single capability.
std::u16string WrapMeta(std::u16string_view meta) {
  return Wrap(u"<MetaData>" + std::u16string(meta) + u"</MetaData>");
}

TEST(ConfigurationReader, ReadsAwkwardCapabilitiesAsTheProviderDoes) {
  // The table holds inputs only, with no expected results: what the provider's parser makes of
  // each text is the measure, even where the text is ill-formed or oddly nested. A new case needs
  // no more than its text. The path lengths 259 and 260 and the longer texts check that both
  // readers treat long values alike.
  const std::u16string cases[] = {
      u"",
      u"   ",
      u"<Other><Name>x</Name></Other>",
      Wrap(u"<Name>A</Name><Value>1</Value>"),
      Wrap(u"<Name>a<b>c</b>d</Name><Visibility> 7x</Visibility>"),
      Wrap(u"<Name>N</Name><Visibility>0</Visibility><Key> -2</Key>"),
      Wrap(u"<Value>v &amp; &#x41;<![CDATA[<z>]]></Value><Name> spaced \n</Name><DefaultValue></DefaultValue>"),
      Wrap(u"<Name x=\"1\">attr</Name><GroupName y='z'>G</GroupName><DisplayName>D</DisplayName>"),
      // A recognised element empties the text at its start; one that acts
      // only inside a provider leaves it in place at its end.
      Wrap(u"<Name>x<DLL>y</DLL>z</Name>"),
      Wrap(u"<Name>x<Value>y</Value>z</Name>"),
      Wrap(u"<Name>x<InitialWait>5</InitialWait><EstimatedReportSize>6</EstimatedReportSize>z</Name>"),
      Wrap(u"<Name>A</Name><Name>B</Name><Providers>p</Providers>"),
      Wrap(u"<Name>A</Name><capability><Name>B</Name><value>1</value></capability>"),
      WrapMeta(u"<DataType>3</DataType><Reference>1</Reference><RefPath>HKEY_CURRENT_USER\\S|L</RefPath>"),
      WrapMeta(u"<DependentTag>LOG</DependentTag><RefPath>ignored</RefPath>"),
      WrapMeta(u"<DataType>2</DataType><Max>-6</Max><Min>1</Min>"),
      WrapMeta(u"<Min>5</Min>"),
      WrapMeta(u"<DataType><DataType>1</DataType></DataType><Reference>2<Reference>1</Reference></Reference>"),
      WrapMeta(u"<Reference>2</Reference><RefPath><RefPath>a</RefPath>b</RefPath>"),
      WrapMeta(u"<DataType>2</DataType><Min><Min>4</Min></Min><Max><Max>4</Max></Max>"),
      WrapMeta(u"<DependentTag><DependentTag>a</DependentTag></DependentTag>"),
      // A second metadata lands on the first: bounds only with data type 2,
      // the path only with reference 1 or 2.
      Wrap(u"<MetaData><DataType>2</DataType><Reference>2</Reference><RefPath>on|off</RefPath><Min>1</Min>"
           u"<Max>9</Max></MetaData><MetaData><DataType>3</DataType><DependentTag>T</DependentTag></MetaData>"),
      Wrap(u"<MetaData><Reference>1</Reference><RefPath>a</RefPath></MetaData>"
           u"<MetaData><Reference>2</Reference><RefPath>b</RefPath><Min>3</Min></MetaData>"),
      Wrap(u"<DataType>2</DataType><Name>A</Name>"),
      u"<Capabilities><MetaData><DataType>1</DataType></MetaData><Capability><Name>A</Name></Capability>"
      u"<Capability><Name>B</Name><MetaData><MetaData><Min>1</Min></MetaData><Max>2</Max></MetaData>"
      u"</Capability></Capabilities>",
      Wrap(u"<MetaData><Reference>2</Reference><RefPath>" + std::u16string(259, u'p') + u"</RefPath></MetaData>"),
      Wrap(u"<Value>" + std::u16string(5000, u'v') + u"</Value><MetaData><Reference>1</Reference><RefPath>" +
           std::u16string(260, u'p') + u"</RefPath><DependentTag>" + std::u16string(300, u't') +
           u"</DependentTag></MetaData>"),
      // What was finished before a fault stays, even past the end of the
      // root; a later "Capabilities" starts the list afresh.
      u"<Capabilities><Capability><Name>A</Name></Capability><Capability><Name>B</Oops></Capability>"
      u"</Capabilities>",
      u"<Capabilities><Capability><Name>A</Name></Capability></Capabilities>\n  <Capability><Name>B</Name>"
      u"</Capability>",
      u"<Capabilities><Capability><Name>A</Name></Capability><Capabilities><Capability><Name>B</Name>"
      u"</Capability></Capabilities></Capabilities>",
      u"<Capabilities><Capability><Name>A</Name><Capability><Name>B</Name></Capability><Name>C</Name>"
      u"<Value>1</Value></Capability></Capabilities>",
      u"<Capability><Name>A</Name></Capability>",
      u"<Provider><Capabilities><Capability><Name>A</Name></Capability></Capabilities></Provider>",
      u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + Wrap(u"<Name>\u00E9\U0001F4F6</Name>"),
  };
  // The helper's expectations do not stop the test, so one run shows all the cases on which the
  // readers differ.
  for (const std::u16string& text : cases) ExpectBothReadAlike(text);
}

TEST(ConfigurationReader, ReadsAwkwardProvidersAsTheProviderDoes) {
  // Long values for one case below, which puts 2000 characters in the name and 300 in both the
  // library and the display name. The same case has an InitialWait of 99999999999, more than the
  // 32-bit field can hold, so the readers must also agree on a number that overflows.
  const std::u16string name(2000, u'n');
  const std::u16string path(300, u'p');
  // As with the capabilities, these are inputs without expected results. They vary which provider
  // counts when there are several, what an unclosed or nested provider leaves behind, and whether
  // elements of a capability or outside a provider reach the provider's fields.
  const std::u16string cases[] = {
      u"<Providers><Provider><DLL>X.dll</DLL></Provider></Providers>",
      // The document's first provider; the one started last when the
      // provider itself is the root.
      u"<Providers><Provider><DLL>First.dll</DLL><Name>One</Name><DisplayName>Shown</DisplayName><Key>4</Key>"
      u"<EstimatedReportSize>-5</EstimatedReportSize><InitialWait>300</InitialWait></Provider>"
      u"<Provider><DLL>Second.dll</DLL></Provider></Providers>",
      u"<Provider><DLL>One.dll</DLL></Provider><Provider><Name>Two</Name></Provider>",
      u"<Providers><Provider><DLL>Lost.dll</DLL></Provider><Providers><Provider><DLL>Kept.dll</DLL></Provider>"
      u"</Providers></Providers>",
      u"<Providers><Provider><DLL>Unfinished.dll</DLL>",
      u"<Providers><Provider><Name>P</Name><Capability><Name>C</Name><DisplayName>c</DisplayName></Capability>"
      u"<DisplayName>p</DisplayName></Provider></Providers>",
      u"<Providers><DLL>outside</DLL><Provider><Name>x<DLL>y</DLL></Name></Provider></Providers>",
      u"<Providers><Provider><Provider><Name>Inner</Name></Provider><DLL>after</DLL></Provider></Providers>",
      u"<Provider><DLL>" + path + u"</DLL><Name>" + name + u"</Name><DisplayName>" + path +
          u"</DisplayName>"
          u"<InitialWait>99999999999</InitialWait></Provider>",
      u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Providers>\r\n  <Provider>\r\n"
      u"    <Name>WiFiProvider</Name>\r\n    <InitialWait> 15 ms</InitialWait>\r\n    \r\n  </Provider>\r\n"
      u"</Providers>",
      u"<Capabilities><Provider><Name>N</Name></Provider></Capabilities>",
  };
  for (const std::u16string& text : cases) ExpectBothReadAlike(text);
}

// A text that expat takes in more than one piece from the provider, with
// element texts across the pieces' bounds.
TEST(ConfigurationReader, ReadsALongTextAsTheProviderDoes) {
  // Each turn of the loop adds 90 characters: 18 of opening tags, 36 of name, 14 of tags, 1 of
  // value and 21 of closing tags. Ninety turns and the root's 14 and 15 make 8129 characters.
  std::u16string text = u"<Capabilities>";
  for (int i = 0; i < 90; ++i) {
    // The letter repeats after 26 turns and the digit after 10, so neighbours differ and a text
    // cut, joined or lost at a bound shows up. Turn 27, for example, has 36 times "b" and the
    // value 7.
    text += u"<Capability><Name>" + std::u16string(36, static_cast<char16_t>(u'a' + i % 26)) + u"</Name><Value>" +
            std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"</Value></Capability>";
  }
  text += u"</Capabilities>";
  // Counts bytes, at two for each UTF-16 unit: 8129 characters are 16258 bytes, above the 12000
  // asked for. If the loop is shortened, this stops the test before it passes without crossing a
  // bound.
  ASSERT_GT(text.size() * 2, 3 * 4000u);
  // Fixes the count on the host's side, so that the comparison after it cannot succeed on two
  // lists that are short in the same way.
  EXPECT_EQ(ReadCapabilities(text).size(), 90u);
  ExpectBothReadAlike(text);
}

}  // namespace
}  // namespace ulhost::testing
