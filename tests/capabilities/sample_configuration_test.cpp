// The sample providers configuration read through the provider as the host
// reads it: every capability the report consults is offered and acts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "capabilities/providers_parser.h"
#include "tests/capabilities/capability_holder.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

using testing::FakePort;

// The fake file table looks names up exactly, so the file must be stored and opened under the same
// spelling.
constexpr char16_t kPath[] = u"C:\\WiFiProvider.xml";

// Names are compared exactly, case included. A capability the report starts to consult has to be
// added here, or its absence from the configuration goes unnoticed.
const char16_t* const kReportCapabilities[] = {u"WIFIPLR",
                                               u"XSLTPATH",
                                               u"GENREG",
                                               u"INSTALINFO",
                                               u"CISCO-FAST-LOGGING",
                                               u"CISCO-PEAP-LOGGING",
                                               u"CISCO-LEAP-LOGGING",
                                               u"GAI",
                                               u"GDI",
                                               u"GAC",
                                               u"GVI",
                                               u"GAF",
                                               u"GCI",
                                               u"GPS",
                                               u"GSP",
                                               u"GCCX",
                                               u"TCPIPINFO",
                                               u"TCPIPBOUND",
                                               u"IBSSPREF",
                                               u"SUPRATES",
                                               u"IBSSPOWER",
                                               u"TXRXSTAT",
                                               u"ASSOCSTAT",
                                               u"SCANLIST"};

class SampleConfiguration : public ::testing::Test {
 protected:
  void SetUp() override {
    // Binary mode keeps the bytes as they are. The fake serves them in pairs as 16-bit units, so a
    // converted line end would shift everything after it.
    std::ifstream file(WIFI_SOURCE_DIR "/config/WiFiProvider.xml", std::ios::binary);
    ASSERT_TRUE(file) << "config/WiFiProvider.xml missing";
    // Has to be stored before Initialize is given the path.
    fake.files.contents[kPath] = std::string(std::istreambuf_iterator<char>(file), {});
    provider.Initialize(kPath);
  }
  // Returns the offered capabilities as one XML text without its closing zero, ready for the
  // parser or for SetCapabilities.
  std::u16string Capabilities() {
    std::u16string buffer(128001, u'\0');
    // Goes in as 0, so it does not tell the buffer's size, unlike the length given to
    // GetProviderInfo further down.
    std::uint64_t length = 0;
    provider.EnumCapabilities(buffer.data(), &length);
    EXPECT_GT(length, 1u);
    // The reported length counts the closing zero, so 11 means 10 units of text. Zero is handled
    // apart because the unsigned subtraction would wrap to a huge size.
    buffer.resize(length == 0 ? 0 : length - 1);
    return buffer;
  }
  FakePort fake;
  // Declared after the fake it is built from, so it is also destroyed first and never outlives the
  // port.
  testing::CapabilityHolder provider{fake.port};
};

TEST_F(SampleConfiguration, OffersEveryCapabilityTheReportReads) {
  CProvidersParser parser;
  parser.Parse(Capabilities().c_str());
  ASSERT_EQ(parser.rootKind, CProvidersParser::kCapabilitiesRoot);
  ASSERT_NE(parser.curCapabilities, nullptr);
  std::set<std::u16string> names;
  for (const auto& capability : parser.curCapabilities->Items) {
    SCOPED_TRACE(testing::Narrow(capability.Name.value_or(u"?")));
    // Fatal, because the next line dereferences the name; the trace above uses value_or for the
    // same reason.
    ASSERT_TRUE(capability.Name.has_value());
    // A set refuses a second equal name, and insert reports that through its bool.
    EXPECT_TRUE(names.insert(*capability.Name).second) << "named twice";
    EXPECT_TRUE(capability.DisplayName && !capability.DisplayName->empty());
    EXPECT_TRUE(capability.GroupName && !capability.GroupName->empty());
    EXPECT_TRUE(capability.DefaultValue.has_value());
    EXPECT_TRUE(capability.IsVisible());
  }
  for (const char16_t* name : kReportCapabilities) EXPECT_EQ(names.count(name), 1u) << testing::Narrow(name);
}

TEST_F(SampleConfiguration, DescribesTheProvider) {
  std::u16string buffer(4000, u'\0');
  // Tells the provider how many units the buffer holds.
  std::uint64_t length = buffer.size();
  provider.GetProviderInfo(buffer.data(), &length);
  CProvidersParser parser;
  parser.Parse(buffer.c_str());
  ASSERT_EQ(parser.rootKind, CProvidersParser::kProvidersRoot);
  ASSERT_EQ(parser.curProviders->Items.size(), 1u);
  const CRCProvider& described = parser.curProviders->Items.front();
  EXPECT_EQ(std::u16string(described.Dll.data()), u"WiFiProvider.dll");
  EXPECT_NE(described.Name[0], 0);
  EXPECT_NE(described.DisplayName[0], 0);
  EXPECT_GT(described.EstimatedReportSize, 0);
  EXPECT_GT(described.InitialWait, 0);
  // The description leaves the capabilities out; they come through EnumCapabilities.
  EXPECT_EQ(described.Capabilities, nullptr);
}

TEST_F(SampleConfiguration, SecondSettingSetsTheLevelsAndRunsTheCiscoCommands) {
  const std::u16string offered = Capabilities();
  provider.SetCapabilities(offered.c_str());
  // The same text is set twice, yet three runs are expected below, one per Cisco capability, so
  // only one of the two calls may start the commands.
  provider.SetCapabilities(offered.c_str());
  const auto* level = fake.registry.FindValue(u"HKEY_CURRENT_USER\\Software\\Zelqo\\Wireless\\Logging", u"LogLevel");
  ASSERT_NE(level, nullptr);
  // The number 7 as a four-byte value, lowest byte first.
  EXPECT_EQ(level->data, (std::vector<std::uint8_t>{7, 0, 0, 0}));
  // The Cisco logging is off by default, so each one's off-command runs.
  ASSERT_EQ(fake.processes.runs.size(), 3u);
  for (const auto& run : fake.processes.runs) {
    EXPECT_EQ(run.application, u"C:\\windows\\system32\\cmd.exe");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(run.commandLine.rfind(u"cmd.exe /s /c \"echo ", 0), 0u) << testing::Narrow(run.commandLine);
  }
  for (const char16_t* name : {u"CISCO-FAST-LOGGING", u"CISCO-PEAP-LOGGING", u"CISCO-LEAP-LOGGING"}) {
    EXPECT_NE(provider.capabilityPaths[name], u"") << testing::Narrow(name);
  }
}

}  // namespace
}  // namespace wifi
