// SetCapabilities against the port doubles: values, commands and log levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/capabilities/capability_holder.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

using testing::FakePort;
using testing::Wide;

// Feeds generated capability texts to SetCapabilities on a holder wired to a fake port, then
// compares what was recorded and what the port logged. Small builders wrap metadata into
// capabilities, and a capability's DependentTag ties it to another one: a level to a command, or a
// switch to a register. The first call on a holder records values and does nothing else, so cases
// that expect commands or registry calls first go through Configure, make an earlier call or set
// firstConfiguration to false. Table cases build a new port and holder each time, so no state
// leaks between them.
struct Cap {
  std::u16string name, value, inner;
};

// The parts are joined without escaping, which is what lets inner carry markup. A name or value
// holding a markup character would change the structure of the text.
std::u16string Capability(const Cap& cap) {
  return u"<Capability><Name>" + cap.name + u"</Name><Value>" + cap.value + u"</Value>" + cap.inner + u"</Capability>";
}

std::u16string Capabilities(const std::vector<Cap>& caps) {
  std::u16string text = u"<Capabilities>";
  for (const auto& cap : caps) text += Capability(cap);
  return text + u"</Capabilities>";
}

std::u16string Meta(std::u16string_view inside) { return u"<MetaData>" + std::u16string(inside) + u"</MetaData>"; }

// A Reference of 2 makes the capability a command. Its path is split at the bars into on-command,
// off-command and log path, so "start.cmd|stop.cmd|C:\x.log" starts, stops and records in that
// order.
std::u16string Command(std::u16string_view refPath) {
  return Meta(u"<Reference>2</Reference><RefPath>" + std::u16string(refPath) + u"</RefPath>");
}
// The value of this capability fills a placeholder in the command that the tag names.
std::u16string Contributor(std::u16string_view command) {
  return Meta(u"<DependentTag>" + std::u16string(command) + u"</DependentTag>");
}
// Both numbers matter: with a DataType of 2 or a Reference of 0 the same path is not taken as a
// register. The path is the key, a bar and the value name.
std::u16string Register(std::u16string_view refPath) {
  return Meta(u"<DataType>3</DataType><Reference>1</Reference><RefPath>" + std::u16string(refPath) + u"</RefPath>");
}
// The display name picks the level bit, the capability's value turns it on or off, and the tag
// names the register that holds it.
std::u16string Switch(std::u16string_view displayName, std::u16string_view registerName) {
  return u"<DisplayName>" + std::u16string(displayName) + u"</DisplayName>" +
         Meta(u"<DependentTag>" + std::u16string(registerName) + u"</DependentTag>");
}

// The application is checked as a full path, while the command line begins with the bare
// "cmd.exe". With /s /c the interpreter strips the outer quotes and runs what is between them.
constexpr char16_t kInterpreter[] = u"C:\\windows\\system32\\cmd.exe";

class SettingsTest : public ::testing::Test {
 protected:
  void Configure(const std::u16string& text) {
    provider.SetCapabilities(u"<Capabilities></Capabilities>");  // the first call only records values
    provider.SetCapabilities(text.c_str());
  }
  // Checks the interpreter of every run on the way, so a test that compares the lines also covers
  // the application.
  std::vector<std::u16string> CommandLines() const {
    std::vector<std::u16string> lines;
    for (const auto& run : fake.processes.runs) {
      EXPECT_EQ(run.application, kInterpreter);
      lines.push_back(run.commandLine);
    }
    return lines;
  }
  // Must stay declared before provider, which is constructed from fake.port and is destroyed
  // first.
  FakePort fake;
  testing::CapabilityHolder provider{fake.port};
};

using Lines = std::vector<std::u16string>;
using Values = std::map<std::u16string, std::u16string>;

TEST_F(SettingsTest, FirstCallRecordsValuesOnly) {
  // LEVEL stands after the command it feeds, so the second call below also shows that contributors
  // are found further on in the text.
  const std::u16string text = Capabilities({
      {u"GENREG", u"1", u""},
      {u"LOGCMD", u"1", Command(u"start.cmd #LOG_LEVEL|stop.cmd|C:\\x.log")},
      {u"LEVEL", u"3", Contributor(u"LOGCMD")},
      {u"REG", u"", Register(u"HKEY_CURRENT_USER\\Software\\Test|Level")},
      {u"W", u"0", Switch(u"Warn", u"REG")},
  });
  provider.SetCapabilities(text.c_str());
  EXPECT_FALSE(provider.firstConfiguration);
  EXPECT_EQ(provider.capabilityValues,
            (Values{{u"GENREG", u"1"}, {u"LOGCMD", u"1"}, {u"LEVEL", u"3"}, {u"REG", u""}, {u"W", u"0"}}));
  EXPECT_TRUE(fake.registry.calls.empty());
  EXPECT_TRUE(fake.processes.runs.empty());
  EXPECT_TRUE(provider.capabilityPaths.empty());

  // The same text again now acts: LOGCMD is 1, so its on-command runs with LEVEL's 3 in place of
  // #LOG_LEVEL, and the switch W reaches the registry.
  provider.SetCapabilities(text.c_str());
  EXPECT_EQ(CommandLines(), Lines{u"cmd.exe /s /c \"start.cmd 3\""});
  EXPECT_FALSE(fake.registry.calls.empty());
}

TEST_F(SettingsTest, NoCommandRunsWithoutTheSystemDirectory) {
  const std::u16string text = Capabilities({{u"LOGCMD", u"0", Command(u"start.cmd|stop.cmd|C:\\x.log")}});
  provider.SetCapabilities(text.c_str());
  // Without a system directory there is no interpreter path to start. The log path is still
  // recorded, so recording does not depend on a successful run.
  fake.environment.systemDirectory.clear();
  provider.SetCapabilities(text.c_str());
  EXPECT_TRUE(fake.processes.runs.empty());
  EXPECT_EQ(provider.capabilityPaths[u"LOGCMD"], u"C:\\x.log");
}

TEST_F(SettingsTest, ValuesOfVisibleCapabilities) {
  provider.capabilityValues[u"KEEP"] = u"old";
  // The ill-formed case cuts at 75 characters: 14 for the opening tag and 55 for the first
  // capability leave 6 of the second, "<Capab". What was read before the error therefore stays
  // recorded. A missing name counts as an empty key and a missing value as an empty string, while
  // a name of 260 characters is dropped.
  struct Case {
    const char* what;
    std::u16string text;
    Values expected;
  } cases[] = {
      {"invisible",
       u"<Capabilities><Capability><Name>KEEP</Name><Value>new</Value><Visibility>0</Visibility>"
       u"</Capability></Capabilities>",
       {{u"KEEP", u"old"}}},
      {"later wins", Capabilities({{u"A", u"1", u""}, {u"A", u"2", u""}}), {{u"KEEP", u"old"}, {u"A", u"2"}}},
      {"no name, no value",
       u"<Capabilities><Capability><Value>v</Value></Capability><Capability><Name>B</Name>"
       u"</Capability></Capabilities>",
       {{u"KEEP", u"old"}, {u"", u"v"}, {u"B", u""}}},
      {"not a capabilities text", u"<Capability><Name>C</Name><Value>1</Value></Capability>", {{u"KEEP", u"old"}}},
      {"ill-formed after the first",
       Capabilities({{u"D", u"1", u""}, {u"E", u"1", u""}}).substr(0, 75),
       {{u"KEEP", u"old"}, {u"D", u"1"}}},
      {"name too long to keep", Capabilities({{std::u16string(260, u'n'), u"1", u""}}), {{u"KEEP", u"old"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePort port;
    testing::CapabilityHolder fresh(port.port);
    // Set beforehand so that each case also shows that entries the text does not replace survive
    // the call.
    fresh.capabilityValues[u"KEEP"] = u"old";
    fresh.SetCapabilities(c.text.c_str());
    EXPECT_EQ(fresh.capabilityValues, c.expected);
  }
}

TEST_F(SettingsTest, NullTextChangesNothing) {
  provider.SetCapabilities(nullptr);
  // A null text does not use up the record-only call; the next real text would still be the first.
  EXPECT_TRUE(provider.firstConfiguration);
}

TEST_F(SettingsTest, CommandCapabilityRunsItsCommandsAndRecordsItsPath) {
  // The second contributor spells the command's name in lower case, so tags match without regard
  // to case. LOG's 3 goes to #LOG_LEVEL and CATEGORY's 5 to #CATEGORY_LEVEL.
  const auto text = [](std::u16string_view value) {
    return Capabilities({{u"CISCO-FAST-LOGGING", std::u16string(value),
                          Command(u"start.cmd #LOG_LEVEL #CATEGORY_LEVEL|stop.cmd|C:\\logs\\x.log")},
                         {u"LOG", u"3", Contributor(u"CISCO-FAST-LOGGING")},
                         {u"CATEGORY", u"5", Contributor(u"cisco-fast-logging")}});
  };
  Configure(text(u"1"));
  EXPECT_EQ(CommandLines(), Lines{u"cmd.exe /s /c \"start.cmd 3 5\""});
  EXPECT_EQ(provider.capabilityPaths[u"CISCO-FAST-LOGGING"], u"C:\\logs\\x.log");
  EXPECT_EQ(provider.dependentKeys, (std::vector<std::int32_t>{3, 5}));
  // Drops the start command, so the next check sees just what the change to 0 ran.
  fake.processes.runs.clear();
  provider.SetCapabilities(text(u"0").c_str());
  EXPECT_EQ(CommandLines(), Lines{u"cmd.exe /s /c \"stop.cmd\""});
}

TEST_F(SettingsTest, CommandVariants) {
  // An on-command needs at least one contributor, and a second one if it asks for #CATEGORY_LEVEL;
  // an off-command needs none. Runs of bars count as one, so "||on|||off||p|extra" gives on, off
  // and p. After replacing, 248 + 1 + 10 = 259 characters still run, but a minus sign makes it 260
  // and nothing runs. A reference too long to hold yields neither command nor path.
  struct Case {
    const char* what;
    std::vector<Cap> caps;
    Lines lines;
    std::u16string path;
  } cases[] = {
      {"no separator, on",
       {{u"C", u"1", Command(u"run.cmd #LOG_LEVEL")}, {u"L", u"4", Contributor(u"C")}},
       {u"cmd.exe /s /c \"run.cmd 4\""},
       u""},
      {"no separator, off", {{u"C", u"0", Command(u"run.cmd")}, {u"L", u"4", Contributor(u"C")}}, {}, u""},
      {"no contributors", {{u"C", u"1", Command(u"on|off|p")}}, {}, u"p"},
      {"runs of separators", {{u"C", u"2", Command(u"||on|||off||p|extra")}}, {u"cmd.exe /s /c \"off\""}, u"p"},
      {"value other than 1 without off-command", {{u"C", u"", Command(u"on")}}, {}, u""},
      {"one contributor needs no category",
       {{u"C", u"1", Command(u"a #LOG_LEVEL #LOG_LEVEL|b")}, {u"L", u"-7", Contributor(u"C")}},
       {u"cmd.exe /s /c \"a -7 -7\""},
       u""},
      {"one contributor, category asked",
       {{u"C", u"1", Command(u"a #CATEGORY_LEVEL|b")}, {u"L", u"2", Contributor(u"C")}},
       {},
       u""},
      {"itself a contributor, invisible",
       {{u"C", u"1",
         u"<Visibility>0</Visibility>" + Meta(u"<Reference>2</Reference><RefPath>go #LOG_LEVEL</RefPath>"
                                              u"<DependentTag>C</DependentTag>")}},
       {u"cmd.exe /s /c \"go 1\""},
       u""},
      {"too long after replacing",
       {{u"C", u"1", Command(std::u16string(248, u'x') + u" #LOG_LEVEL")}, {u"L", u"-1234567890", Contributor(u"C")}},
       {},
       u""},
      {"reference too long to hold", {{u"C", u"0", Command(u"on|off|" + std::u16string(260, u'p'))}}, {}, u""},
      {"just fits",
       {{u"C", u"1", Command(std::u16string(248, u'x') + u" #LOG_LEVEL")}, {u"L", u"1234567890", Contributor(u"C")}},
       {u"cmd.exe /s /c \"" + std::u16string(248, u'x') + u" 1234567890\""},
       u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePort port;
    testing::CapabilityHolder fresh(port.port);
    // Stands in for the first call, so the single call below already acts.
    fresh.firstConfiguration = false;
    fresh.SetCapabilities(Capabilities(c.caps).c_str());
    Lines lines;
    for (const auto& run : port.processes.runs) lines.push_back(run.commandLine);
    EXPECT_EQ(lines, c.lines);
    // Indexing creates an empty entry when no path was recorded, so an expected empty path covers
    // that case.
    EXPECT_EQ(fresh.capabilityPaths[u"C"], c.path);
  }
}

// One starting level and one switch, with the level that must end up in the register. In the level
// Info is 1, Warn is 2 and Error is 4, so 7 is everything.
struct LevelCase {
  const char* what;
  std::optional<std::uint32_t> existing;  // none: the key does not exist yet
  std::u16string displayName, value;
  std::uint32_t written;
};

class LevelTest : public SettingsTest, public ::testing::WithParamInterface<LevelCase> {};

// Turning Warn off takes 7 to 5, and turning Error on takes 1 to 5. A stored 9 lies above 7 and
// counts as 7. An unknown display name, or a switch value other than 0 and 1, writes 7 whatever
// was stored.
TEST_P(LevelTest, WritesTheComputedLevel) {
  const auto& c = GetParam();
  const std::u16string key = u"HKEY_CURRENT_USER\\Software\\Test";
  if (c.existing) fake.registry.SetDword(key, u"Level", *c.existing);
  // The switch names its register as "reg" while the capability is "REG", so this lookup ignores
  // case too.
  Configure(Capabilities({{u"REG", u"", Register(u"HKEY_CURRENT_USER\\Software\\Test|Level")},
                          {u"SW", c.value, Switch(c.displayName, u"reg")}}));
  // The whole sequence is fixed: the key is opened through a create, a new key is seeded with 7,
  // the level is read back, and the write goes through a create of its own. Seeding comes before
  // the read, so a new register with Warn off ends at 5.
  Lines expected{u"create " + key};
  if (!c.existing) expected.push_back(u"write " + key + u"|Level=7");
  expected.push_back(u"read " + key + u"|Level");
  expected.push_back(u"create " + key);
  expected.push_back(u"write " + key + u"|Level=" + Wide(std::to_string(c.written)));
  EXPECT_EQ(fake.registry.calls, expected);
  // Both creates hand out a key, and each must be closed again.
  EXPECT_EQ(fake.registry.openHandles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, LevelTest,
    ::testing::Values(
        LevelCase{"new register, Warn off", std::nullopt, u"Warn", u"0", 5},
        LevelCase{"Warn on over all", 7, u"Warn", u"1", 7}, LevelCase{"Warn off when already off", 0, u"Warn", u"0", 0},
        LevelCase{"Warn off keeps the others", 5, u"WARN", u"0", 5},
        LevelCase{"Warn off clears its bit", 7, u"warn", u"0", 5}, LevelCase{"Error on", 1, u"Error", u"1", 5},
        LevelCase{"Info off", 3, u"Info", u" 0", 2}, LevelCase{"high bits cut to all", 9, u"Info", u"1", 7},
        LevelCase{"unknown level", 2, u"Debug", u"0", 7}, LevelCase{"value other than 0 and 1", 2, u"Info", u"2", 7}));

TEST_F(SettingsTest, HiveAndValueNameOfTheRegister) {
  // The hive name matches in any case, and a hive that is not recognised, here HKCU, falls back to
  // HKEY_LOCAL_MACHINE. Leading backslashes are skipped, text after a second bar is ignored, and
  // without a bar the value name is empty.
  struct Case {
    std::u16string refPath;
    std::u16string key, value;
  } cases[] = {
      {u"hkey_current_user\\Software\\T|L", u"HKEY_CURRENT_USER\\Software\\T", u"L"},
      {u"HKCU\\Software\\T|L", u"HKEY_LOCAL_MACHINE\\Software\\T", u"L"},
      {u"\\\\HKEY_CURRENT_USER\\Software\\T|L|rest", u"HKEY_CURRENT_USER\\Software\\T", u"L"},
      {u"HKEY_CURRENT_USER\\Software\\T", u"HKEY_CURRENT_USER\\Software\\T", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Narrow(c.refPath));
    FakePort port;
    testing::CapabilityHolder fresh(port.port);
    fresh.firstConfiguration = false;
    // A stored 6 lacks just the Info bit, so switching Info on gives 6 + 1 = 7.
    port.registry.SetDword(c.key, c.value, 6);
    fresh.SetCapabilities(
        Capabilities({{u"R", u"", Register(c.refPath)}, {u"S", u"1", Switch(u"Info", u"R")}}).c_str());
    EXPECT_EQ(port.registry.calls.back(), u"write " + c.key + u"|" + c.value + u"=7");
  }
}

TEST_F(SettingsTest, SwitchWithoutARegisterTouchesNothing) {
  // Each case breaks one link: no capability of that name, a register without metadata, a wrong
  // Reference, a wrong DataType, and a switch whose metadata names no register.
  const std::vector<Cap> cases[] = {
      {{u"S", u"1", Switch(u"Info", u"MISSING")}},
      {{u"R", u""}, {u"S", u"1", Switch(u"Info", u"R")}},
      {{u"R", u"", Meta(u"<DataType>3</DataType><Reference>0</Reference><RefPath>HKEY_CURRENT_USER\\A|B</RefPath>")},
       {u"S", u"1", Switch(u"Info", u"R")}},
      {{u"R", u"", Meta(u"<DataType>2</DataType><Reference>1</Reference><RefPath>HKEY_CURRENT_USER\\A|B</RefPath>")},
       {u"S", u"1", Switch(u"Info", u"R")}},
      {{u"R", u"", Register(u"HKEY_CURRENT_USER\\A|B")}, {u"S", u"1", u"<DisplayName>Info</DisplayName>" + Meta(u"")}},
  };
  for (const auto& caps : cases) {
    FakePort port;
    testing::CapabilityHolder fresh(port.port);
    fresh.firstConfiguration = false;
    fresh.SetCapabilities(Capabilities(caps).c_str());
    EXPECT_TRUE(port.registry.calls.empty()) << testing::Narrow(Capabilities(caps));
  }
}

TEST_F(SettingsTest, FailedCreateStillTriesTheWrite) {
  fake.registry.failCreate.insert(u"HKEY_CURRENT_USER\\Software\\Test");
  Configure(Capabilities({{u"REG", u"", Register(u"HKEY_CURRENT_USER\\Software\\Test|Level")},
                          {u"SW", u"1", Switch(u"Info", u"REG")}}));
  // The first failed create ends the reading step with neither seed nor read. The writing step
  // still makes its own create, and when that fails too no value is written.
  EXPECT_EQ(fake.registry.calls,
            (Lines{u"create HKEY_CURRENT_USER\\Software\\Test", u"create HKEY_CURRENT_USER\\Software\\Test"}));
}

TEST_F(SettingsTest, ExistingRegisterIsReadAsItsBytesAndNotSeeded) {
  const std::u16string key = u"HKEY_CURRENT_USER\\Software\\Test";
  // A key that exists is not seeded, even when the value is absent. An unreadable level counts as
  // 0, so Info on gives 1. The two bytes 2, 0 are read as the number 2 whatever their type, and
  // give 3.
  struct Case {
    const char* what;
    std::optional<std::vector<std::uint8_t>> data;  // none: the key holds no such value
    std::uint32_t written;
  } cases[] = {
      {"key without the value", std::nullopt, 1},
      {"two bytes of another type", std::vector<std::uint8_t>{2, 0}, 3},
      {"too large to read", std::vector<std::uint8_t>{2, 0, 0, 0, 0, 0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePort port;
    // Adds the bare key, so the create below finds it and the value can be absent.
    port.registry.AddKey(key);
    if (c.data) port.registry.SetValue(key, u"Level", 3 /* REG_BINARY */, *c.data);
    testing::CapabilityHolder fresh(port.port);
    fresh.firstConfiguration = false;
    fresh.SetCapabilities(
        Capabilities({{u"R", u"", Register(key + u"|Level")}, {u"S", u"1", Switch(u"Info", u"R")}}).c_str());
    EXPECT_EQ(port.registry.calls, (Lines{u"create " + key, u"read " + key + u"|Level", u"create " + key,
                                          u"write " + key + u"|Level=" + Wide(std::to_string(c.written))}));
  }
}

// A logging command that never ends is ended at its deadline, and the next
// one still runs: SetCapabilities returns.
TEST_F(SettingsTest, ALoggingCommandPastItsDeadlineIsEndedAndTheNextRuns) {
  // Gives each run its length: the hanging command never finishes, the other takes no time on the
  // fake clock.
  fake.processes.runsFor = [](const testing::RunCommand& run) {
    return run.commandLine.find(u"hang.cmd") != std::u16string::npos ? testing::kNeverEnds : 0;
  };
  Configure(Capabilities({
      {u"A", u"0", Command(u"start.cmd|hang.cmd")},
      {u"B", u"0", Command(u"start.cmd|stop.cmd")},
  }));
  EXPECT_EQ(CommandLines(), (Lines{u"cmd.exe /s /c \"hang.cmd\"", u"cmd.exe /s /c \"stop.cmd\""}));
  // The index is the position in the list of runs, so it was the first command that got ended.
  EXPECT_EQ(fake.processes.ended, std::vector<std::size_t>{0});
  // The clock stands exactly at one deadline, so the second command added no waiting.
  EXPECT_EQ(fake.clock.now, platform::kChildDeadlines.loggingCommand);
}

// The deadline is the caller's to give; the table's is the default.
TEST_F(SettingsTest, TheDeadlineIsTheOneGiven) {
  fake.processes.runsFor = [](const testing::RunCommand&) { return testing::kNeverEnds; };
  // Uses up the record-only call, so the text applied below really runs its command.
  provider.SetCapabilities(u"<Capabilities></Capabilities>");
  const std::u16string text = Capabilities({{u"A", u"0", Command(u"start.cmd|hang.cmd")}});
  ApplyCapabilities(fake.port,
                    {provider.capabilityValues, provider.capabilityPaths, provider.dependentKeys,
                     provider.firstConfiguration},
                    text.c_str(), {1'000, 1'500});
  // Of the two limits passed, 1'500 is the one that governs a logging command; the clock stops
  // there and not at the default.
  EXPECT_EQ(fake.clock.now, 1'500u);
  EXPECT_EQ(fake.processes.ended, std::vector<std::size_t>{0});
}

}  // namespace
}  // namespace wifi
