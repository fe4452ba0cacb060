// One recorder per folder: a second one is refused with the first's
// process id, the lock is free again once its holder is gone, however it
// went, and a lock file left behind is taken over.
#include "host/history/recording_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "tests/host/history/history_folder.h"

namespace ulhost::history {
namespace {

using Taken = std::variant<RecordingLock, RecordingLock::Held>;

std::string LockFileText(const HistoryFolder& folder) {
  std::ifstream file(folder.path() / kLockFileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(RecordingLock, ASecondRecorderIsToldWhoRecords) {
  HistoryFolder folder("lock");
  Taken first = RecordingLock::Take(folder.path(), {4242, "2026-12-25T08:00:00.000Z"});
  ASSERT_TRUE(std::holds_alternative<RecordingLock>(first));
  EXPECT_EQ(LockFileText(folder), "pid 4242\nsince 2026-12-25T08:00:00.000Z\n");

  const Taken second = RecordingLock::Take(folder.path(), {5151, "2026-12-25T08:01:00.000Z"});
  ASSERT_TRUE(std::holds_alternative<RecordingLock::Held>(second));
  const auto& owner = std::get<RecordingLock::Held>(second).owner;
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->pid, 4242u);
  EXPECT_EQ(owner->since, "2026-12-25T08:00:00.000Z");

  // Once the first lets go, the next one takes the lock and names itself.
  first = RecordingLock::Held{};
  EXPECT_TRUE(std::holds_alternative<RecordingLock>(RecordingLock::Take(folder.path(), {5151, "later"})));
  EXPECT_EQ(LockFileText(folder), "pid 5151\nsince later\n");
}

TEST(RecordingLock, ALockLeftBehindIsTakenOver) {
  for (const char* left : {"pid 99999\nsince 2026-12-24T08:00:00.000Z\n", "pid 12", "", "garbage\n\n"}) {
    SCOPED_TRACE(left);
    HistoryFolder folder("stale-lock");
    std::ofstream(folder.path() / kLockFileName, std::ios::binary) << left;
    const Taken taken = RecordingLock::Take(folder.path(), {7, "now"});
    ASSERT_TRUE(std::holds_alternative<RecordingLock>(taken));
    EXPECT_EQ(LockFileText(folder), "pid 7\nsince now\n");
  }
}

TEST(RecordingLock, TheLockOfAKilledRecorderIsFreeAgain) {
  HistoryFolder folder("killed-lock");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const Taken taken = RecordingLock::Take(folder.path(), {static_cast<unsigned long>(getpid()), "child"});
    const char held = std::holds_alternative<RecordingLock>(taken) ? 'y' : 'n';
    (void)!write(ready[1], &held, 1);
    pause();
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  const Taken refused = RecordingLock::Take(folder.path(), {1, "parent"});
  ASSERT_TRUE(std::holds_alternative<RecordingLock::Held>(refused));
  EXPECT_EQ(std::get<RecordingLock::Held>(refused).owner->pid, static_cast<unsigned long>(child));

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(std::holds_alternative<RecordingLock>(RecordingLock::Take(folder.path(), {1, "parent"})));
  close(ready[0]);
  close(ready[1]);
}

TEST(RecordingLock, ItsTextNamesAProcessOrNothing) {
  EXPECT_EQ(ParseLockText("pid 12\r\nsince x\r\n")->pid, 12u);
  for (const char* text : {"", "pid \n", "pid 0\n", "pid 12x\n", "since x\n"}) {
    EXPECT_FALSE(ParseLockText(text)) << text;
  }
}

}  // namespace
}  // namespace ulhost::history
