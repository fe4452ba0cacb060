// The children the provider runs, against the processes double and its
// clock: the deadline, the notices while waiting, and the environment.
#include <gtest/gtest.h>

#include "platform/child_process.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/doubles/fake_port.h"

namespace wifi::platform {
namespace {

using testing::FakePort;

TEST(ChildProcessTest, AChildIsWaitedForUntilItEndsOrItsDeadlinePasses) {
  const struct {
    const char* label;
    std::uint64_t runsFor;
    bool tellWaiting;
    ChildEnd end;
    std::uint64_t clock;  // when RunChild returned
    int notices;
  } cases[] = {
      {"ends at once", 0, true, ChildEnd::kEnded, 0, 0},
      {"ends before the first notice is due", 1'999, true, ChildEnd::kEnded, 1'999, 0},
      {"ends after five seconds, told twice", 5'000, true, ChildEnd::kEnded, 5'000, 2},
      {"ends a moment before its deadline", 119'999, true, ChildEnd::kEnded, 119'999, 59},
      {"never ends: ended at its deadline", testing::kNeverEnds, true, ChildEnd::kTimedOut, 120'000, 59},
      {"never ends, nobody to tell", testing::kNeverEnds, false, ChildEnd::kTimedOut, 120'000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FakePort fake;
    fake.clock.now = 1'000'000;  // the clock's own start means nothing
    fake.processes.runsFor = [&c](const testing::RunCommand&) { return c.runsFor; };
    int notices = 0;
    const std::function<void()> tell = [&] { ++notices; };
    EXPECT_EQ(RunChild(fake.port, u"C:\\windows\\regedit.exe", u"regedit /e x", 120'000,
                       c.tellWaiting ? tell : std::function<void()>()),
              c.end);
    EXPECT_EQ(fake.clock.now - 1'000'000, c.clock);
    EXPECT_EQ(notices, c.notices);
    EXPECT_EQ(fake.processes.ended,
              c.end == ChildEnd::kTimedOut ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
    EXPECT_EQ(fake.processes.openPrograms(), 0u);
  }
}

// The notice is the host's callback, which may throw: the report stops, and
// the registry editor must not go on writing into TEMP behind it.
TEST(ChildProcessTest, AChildEndsWithAWaitWhoseNoticeThrows) {
  FakePort fake;
  fake.processes.runsFor = [](const testing::RunCommand&) { return testing::kNeverEnds; };
  int notices = 0;
  const std::function<void()> throwing = [&] {
    if (++notices == 2) throw std::runtime_error("callback failed");
  };
  EXPECT_THROW(RunChild(fake.port, u"C:\\windows\\regedit.exe", u"regedit /e x", 120'000, throwing),
               std::runtime_error);
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(fake.processes.ended, std::vector<std::size_t>{0});
  EXPECT_EQ(fake.processes.openPrograms(), 0u);
}

TEST(ChildProcessTest, AProgramThatCannotStartIsNotWaitedFor) {
  FakePort fake;
  fake.processes.failStart.insert(u"C:\\windows\\regedit.exe");
  EXPECT_EQ(RunChild(fake.port, u"C:\\windows\\regedit.exe", u"regedit", 1'000), ChildEnd::kNotStarted);
  EXPECT_EQ(fake.clock.now, 0u);
  EXPECT_TRUE(fake.processes.runs.empty());
}

// No command is looked for where the host's current directory or a relative
// PATH entry would find a program that someone planted there.
TEST(ChildProcessTest, TheEnvironmentLooksForCommandsInAbsoluteFoldersOnly) {
  const struct {
    const char* label;
    std::optional<std::u16string> path;
    std::optional<std::u16string> childPath;  // nothing: PATH is left as it is
  } cases[] = {
      {"absolute entries stay, in their order", u"C:\\Windows\\system32;D:/tools;\\\\server\\share\\bin",
       u"C:\\Windows\\system32;D:/tools;\\\\server\\share\\bin"},
      {"relative entries go",
       u".;C:\\a;tools;..\\up;\\rooted;D:drive-relative;%ProgramFiles%\\x;;\"C:\\quoted dir\";E:\\",
       u"C:\\a;C:\\quoted dir;E:\\"},
      {"nothing absolute", u".;bin", u""},
      {"no PATH at all", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FakePort fake;
    if (c.path) fake.environment.variables[u"PATH"] = *c.path;
    EXPECT_EQ(RunChild(fake.port, u"C:\\windows\\system32\\cmd.exe", u"cmd.exe /s /c \"reg query\"", 1'000),
              ChildEnd::kEnded);
    ASSERT_EQ(fake.processes.runs.size(), 1u);
    std::vector<std::pair<std::u16string, std::u16string>> variables;
    for (const ChildVariable& v : fake.processes.runs[0].variables) variables.emplace_back(v.name, v.value);
    std::vector<std::pair<std::u16string, std::u16string>> expected{{u"NoDefaultCurrentDirectoryInExePath", u"1"}};
    if (c.childPath) expected.emplace_back(u"PATH", *c.childPath);
    EXPECT_EQ(variables, expected);
  }
}

}  // namespace
}  // namespace wifi::platform
