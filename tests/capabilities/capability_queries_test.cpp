// EnumCapabilities and GetProviderInfo on configuration files of the doubles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/capabilities/capability_holder.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

using testing::FakePort;

// Puts a configuration file into the fake file store, runs the two queries through a
// CapabilityHolder and compares the text and the length they give back. EnumCapabilities returns
// the capabilities block and what follows it up to the provider's end tag; GetProviderInfo returns
// the text around the block. Buffers start out full of a marker unit, which tells a call that
// wrote nothing from one that wrote an empty text.
constexpr char16_t kPath[] = u"C:\\config\\WiFiProvider.xml";
constexpr char16_t kExample[] =
    u"<Providers><Provider><DLL>X.dll</DLL><Capabilities><Capability><Name>A</Name></Capability>"
    u"</Capabilities></Provider></Providers>";

// Low byte first, then high byte, with no byte order mark: A (0x0041) becomes 41 00.
std::string Bytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

class QueriesTest : public ::testing::Test {
 protected:
  // Initialize only stores the path, so it can run before a test has written the file.
  QueriesTest() { provider.Initialize(kPath); }
  void WriteFile(std::u16string_view text) { fake.files.contents[kPath] = Bytes(text); }

  // EnumCapabilities into a buffer of the room the caller must give.
  std::pair<std::u16string, std::uint64_t> Enum() {
    // Room for 128000 units and a terminator. The zero in the last unit ends the returned string
    // even if the call writes nothing, and a length still at 999 shows that case.
    std::vector<char16_t> buffer(128001, u'#');
    buffer.back() = 0;
    std::uint64_t length = 999;
    provider.EnumCapabilities(buffer.data(), &length);
    return {std::u16string(buffer.data()), length};
  }
  std::pair<std::u16string, std::uint64_t> Info(std::uint64_t capacity = 1000) {
    // Of the eight units past the stated capacity, seven must keep their marker and the last is
    // the zero that ends the string.
    std::vector<char16_t> buffer(capacity + 8, u'#');
    buffer.back() = 0;
    std::uint64_t length = capacity;
    provider.GetProviderInfo(buffer.data(), &length);
    for (std::size_t at = capacity; at + 1 < buffer.size(); ++at) EXPECT_EQ(buffer[at], u'#') << "written past";
    return {std::u16string(buffer.data()), length};
  }

  FakePort fake;
  // Declared after fake, since it is built from fake.port.
  testing::CapabilityHolder provider{fake.port};
};

// The lengths count differently: 69 is the block's 68 units and its terminator, 60 is the info
// text alone.
TEST_F(QueriesTest, SlicesOfTheExample) {
  WriteFile(kExample);
  EXPECT_EQ(Enum(), std::make_pair(std::u16string(u"<Capabilities><Capability><Name>A</Name></Capability>"
                                                  u"</Capabilities>"),
                                   std::uint64_t{69}));
  EXPECT_EQ(Info(), std::make_pair(std::u16string(u"<Providers><Provider><DLL>X.dll</DLL></Provider></Providers>"),
                                   std::uint64_t{60}));
}

// The self-closing tag in the first case does not open the block, so it stays in the info. The
// last case states its 50 units because a string built from the pointer alone would stop at the
// embedded zero.
TEST_F(QueriesTest, TextAfterTheCapabilities) {
  struct Case {
    const char* what;
    std::u16string file, capabilities, info;
  } cases[] = {
      {"line breaks kept",
       u"<Providers><Provider><Capabilities/>\r\n<Capabilities></Capabilities>\r\n  </Provider>\r\n</Providers>",
       u"<Capabilities></Capabilities>\r\n  ",
       u"<Providers><Provider><Capabilities/>\r\n\r\n  </Provider>\r\n</Providers>"},
      {"@ ends the tail, leading @ skipped", u"<P><Capabilities></Capabilities>@@</Provider>@</P>",
       u"<Capabilities></Capabilities>@@", u"<P></Provider>"},
      {"no end tag: no tail", u"<P><Capabilities><C/></Provider>", u"<Capabilities><C/>", u"<P>"},
      {"a zero unit ends the text", std::u16string(u"<P><Capabilities></Capabilities></Provider>x\0y</P>", 50),
       u"<Capabilities></Capabilities>", u"<P></Provider>x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.file);
    EXPECT_EQ(Enum(), std::make_pair(c.capabilities, std::uint64_t{c.capabilities.size() + 1}));
    EXPECT_EQ(Info(), std::make_pair(c.info, std::uint64_t{c.info.size()}));
  }
}

// The info needs just the opening tag, while the enumeration also needs a provider end tag after
// it and a slice that fits: the last case has 14 + 128000 units before that tag.
TEST_F(QueriesTest, NothingWrittenWithoutTheTagsOrTheFile) {
  struct Case {
    const char* what;
    std::optional<std::u16string> file;
    bool enumWrites, infoWrites;
  } cases[] = {
      {"no file", std::nullopt, false, false},
      {"no capabilities tag", u"<Providers><Provider></Provider></Providers>", false, false},
      {"no provider end tag after it", u"</Provider><Capabilities></Capabilities>", false, true},
      {"beyond 128000 units", u"<Capabilities>" + std::u16string(128000, u' ') + u"</Provider>", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake.files.contents.erase(kPath);
    if (c.file) WriteFile(*c.file);
    const auto [capabilities, enumLength] = Enum();
    EXPECT_EQ(enumLength != 999, c.enumWrites);
    EXPECT_EQ(capabilities.front() != u'#', c.enumWrites);
    // The capacity of 50 also marks an untouched length, so no expected info may be 50 units long;
    // the third case gives 11.
    const auto [info, infoLength] = Info(50);
    EXPECT_EQ(info.front() != u'#', c.infoWrites);
    EXPECT_EQ(infoLength != 50, c.infoWrites);
  }
}

TEST_F(QueriesTest, EmptyConfigurationPathReadsNothing) {
  // Initialize is never called on this holder, so its configPath stays empty.
  testing::CapabilityHolder fresh(fake.port);
  fake.files.contents[u""] = Bytes(kExample);
  std::u16string buffer(200, u'#');
  std::uint64_t length = 200;
  fresh.GetProviderInfo(buffer.data(), &length);
  fresh.EnumCapabilities(buffer.data(), &length);
  EXPECT_EQ(length, 200u);
  EXPECT_EQ(buffer, std::u16string(200, u'#'));
}

TEST_F(QueriesTest, ProviderInfoWithoutABufferGivesLengthZero) {
  WriteFile(kExample);
  std::uint64_t length = 500;
  provider.GetProviderInfo(nullptr, &length);
  EXPECT_EQ(length, 0u);
  provider.EnumCapabilities(nullptr, &length);  // must not crash either
}

TEST_F(QueriesTest, ProviderInfoIsCutToTheCapacity) {
  WriteFile(kExample);
  const std::u16string whole = u"<Providers><Provider><DLL>X.dll</DLL></Provider></Providers>";
  // The capacity includes the terminator: 30 gives 29 units and length 29, and 1 gives an empty
  // text. 38 cuts after 37 units, just where the block was taken out.
  for (std::uint64_t capacity : {60u, 30u, 38u, 1u}) {
    SCOPED_TRACE(capacity);
    EXPECT_EQ(Info(capacity), std::make_pair(whole.substr(0, capacity - 1), capacity - 1));
  }
  EXPECT_EQ(Info(61), std::make_pair(whole, std::uint64_t{60}));
  // With no capacity, not even a terminator may be written.
  std::u16string untouched = u"#";
  std::uint64_t zero = 0;
  provider.GetProviderInfo(untouched.data(), &zero);
  EXPECT_EQ(untouched, u"#");
  EXPECT_EQ(zero, 0u);
}

TEST_F(QueriesTest, ChangedFileIsReadAfresh) {
  WriteFile(kExample);
  EXPECT_EQ(Enum().second, 69u);
  WriteFile(u"<Providers><Provider><Capabilities>new</Capabilities></Provider></Providers>");
  EXPECT_EQ(Enum().first, u"<Capabilities>new</Capabilities>");
  EXPECT_EQ(Info().first, u"<Providers><Provider></Provider></Providers>");
}

}  // namespace
}  // namespace wifi
