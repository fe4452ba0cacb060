// In-memory doubles of the platform port for the native unit tests. Each
// double records what the code under test asked of it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/port.h"
#include "resources/string_ids.h"

namespace wifi::testing {

struct FakeValue {
  std::u16string name;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

struct FakeKey {
  std::vector<FakeValue> values;        // in enumeration order
  std::vector<std::u16string> subkeys;  // in enumeration order
};

// Keys are addressed by full path, "HKEY_LOCAL_MACHINE\Software\...",
// compared without regard to ASCII case as the registry does.
class FakeRegistry final : public platform::Registry {
 public:
  FakeKey& AddKey(std::u16string_view path);
  void SetValue(std::u16string_view keyPath, std::u16string_view name, std::uint32_t type,
                std::vector<std::uint8_t> data);
  void SetDword(std::u16string_view keyPath, std::u16string_view name, std::uint32_t value);
  void SetString(std::u16string_view keyPath, std::u16string_view name, std::u16string_view text);
  const FakeKey* FindKey(std::u16string_view path) const;
  const FakeValue* FindValue(std::u16string_view keyPath, std::u16string_view name) const;

  // Paths whose open (or create, or counts query) fails.
  std::set<std::u16string> failOpen, failCreate, failCounts;
  // Paths that refuse any access beyond reading, as the machine's keys do
  // for an ordinary user.
  std::set<std::u16string> readOnly;
  std::size_t openHandles() const { return handles_.size(); }
  std::vector<std::u16string> calls;  // "create HKEY_...\path", "write ...", "read ..."

  // Failures give the codes the system gives: a key or value not found, access
  // denied for the paths in the sets above, more data for a value beyond the
  // capacity, an invalid handle for a key this double did not open.
  Result<platform::KeyHandle> OpenKey(platform::KeyHandle parent, std::u16string_view path,
                                      std::uint32_t access) override;
  Result<platform::CreatedKey> CreateKey(platform::KeyHandle parent, std::u16string_view path,
                                         std::uint32_t access) override;
  Result<std::vector<std::uint8_t>> ReadValue(platform::KeyHandle key, std::u16string_view name,
                                              std::size_t capacity) override;
  Status WriteDword(platform::KeyHandle key, std::u16string_view name, std::uint32_t value) override;
  // REG_EXPAND_SZ expands "%NAME%" from `expansions` (the port's
  // environment) and leaves an unknown name as it stands, as the system does.
  Result<std::u16string> ReadText(platform::KeyHandle key, std::u16string_view name) override;
  const std::map<std::u16string, std::u16string>* expansions = nullptr;
  Result<platform::KeyHandle> OpenSubkey(platform::KeyHandle parent, std::u16string_view path) override;
  Result<platform::KeyCounts> QueryCounts(platform::KeyHandle key) override;
  long EnumKeyName(platform::KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameLength) override;
  long EnumValue(platform::KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameLength,
                 std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataLength) override;
  void CloseKey(platform::KeyHandle key) override;

 private:
  std::optional<std::u16string> PathOf(platform::KeyHandle key) const;
  std::optional<std::u16string> FullPath(platform::KeyHandle parent, std::u16string_view path) const;
  Result<platform::KeyHandle> Open(platform::KeyHandle parent, std::u16string_view path);
  platform::KeyHandle NewHandle(std::u16string path);
  FakeKey* Find(std::u16string_view path);

  std::map<std::u16string, FakeKey> keys_;  // by the path in lower case
  std::map<std::uintptr_t, std::u16string> handles_;
  std::uintptr_t nextHandle_ = 0x1000;
};

struct FakeModule {
  std::map<std::string, platform::ProcAddress> functions;
};

class FakeLibraries final : public platform::Libraries {
 public:
  // Libraries that LoadFromSafeDirectories / LoadFromSystemDirectory find,
  // by name, and that LoadByFullPath finds, by path; any other load fails
  // with "module not found", as the system's does.
  std::map<std::u16string, FakeModule> searchPath, systemDirectory, fullPaths;
  std::vector<std::u16string> loads, unloads;

  Result<platform::ModuleHandle> FindLoaded(std::u16string_view name) override;
  Result<platform::ModuleHandle> LoadFromSafeDirectories(std::u16string_view name) override;
  Result<platform::ModuleHandle> LoadByFullPath(std::u16string_view path) override;
  Result<platform::ModuleHandle> LoadFromSystemDirectory(std::u16string_view name) override;
  platform::ProcAddress FindFunction(platform::ModuleHandle module, const char* name) override;
  void Unload(platform::ModuleHandle module) override;

 private:
  Result<platform::ModuleHandle> LoadFrom(std::map<std::u16string, FakeModule>& place, std::u16string_view name);
  std::map<std::uintptr_t, std::pair<std::u16string, FakeModule*>> loaded_;
  std::uintptr_t next_ = 0x10000;
};

class FakeResources final : public platform::Resources {
 public:
  std::map<std::uint32_t, std::u16string> table{
      {IDS_TAG_OPEN, u"<"}, {IDS_TAG_CLOSE_OPEN, u"</"}, {IDS_TAG_END, u">"}, {IDS_ROOT_NAME, u"WiFiProvider"}};
  std::u16string LoadText(platform::ModuleHandle module, std::uint32_t id, std::size_t capacity) override;
};

class FakeEnvironment final : public platform::Environment {
 public:
  std::map<std::u16string, std::u16string> variables;
  std::set<std::u16string> existingPaths;
  std::optional<std::u16string> Variable(std::u16string_view name) override;
  bool PathExists(std::u16string_view path) override;
  std::u16string windowsDirectory = u"C:\\windows";  // empty: the system cannot say
  std::u16string WindowsDirectory() override { return windowsDirectory; }
  std::u16string systemDirectory = u"C:\\windows\\system32";  // empty: the system cannot say
  std::u16string SystemDirectory() override { return systemDirectory; }
  std::u16string currentDirectory = u"C:\\host";  // empty: the system cannot say
  std::u16string CurrentDirectory() override { return currentDirectory; }
};

class FakeFiles final : public platform::Files {
 public:
  std::map<std::u16string, std::string> contents;  // raw bytes by path
  std::set<std::u16string> failCreate, failWrite;
  // Names that are no plain file, and files that refuse to go.
  std::set<std::u16string> directories, reparsePoints, undeletable;
  std::vector<std::u16string> removals;  // every Remove asked for
  // Folders not listed can be written.
  std::map<std::u16string, platform::FolderState> folders;
  platform::FolderState CheckFolder(std::u16string_view path) override;
  // Failures give the system's codes: file not found, access denied for
  // failCreate, a folder or an undeletable file, file exists for a name that
  // is taken, a full disk for failWrite, an invalid handle for a file this
  // double did not open.
  Result<std::u16string> ReadUnits(std::u16string_view path, std::size_t maxUnits) override;
  Result<platform::FileHandle> CreateNew(std::u16string_view path) override;
  Status Remove(std::u16string_view path) override;
  platform::PathKind Inspect(std::u16string_view path) override;
  Status Write(platform::FileHandle file, const void* bytes, std::size_t count) override;
  void Close(platform::FileHandle file) override;
  std::size_t openFiles() const { return open_.size(); }

 private:
  std::map<std::uintptr_t, std::u16string> open_;
  std::uintptr_t next_ = 1;
};

// Time moves only when a wait of the processes double lets it.
class FakeClock final : public platform::Clock {
 public:
  std::uint64_t now = 0;
  std::uint64_t Milliseconds() override { return now; }
};

struct RunCommand {
  std::u16string application;
  std::u16string commandLine;
  std::vector<platform::ChildVariable> variables;
};

inline constexpr std::uint64_t kNeverEnds = ~std::uint64_t{0};

// Each program runs for the time `runsFor` gives it (none, unless told),
// on the clock, which every wait moves on.
class FakeProcesses final : public platform::Processes {
 public:
  explicit FakeProcesses(FakeClock& clock) : clock_(clock) {}

  std::vector<RunCommand> runs;
  std::function<void(const RunCommand&)> onRun;
  std::function<std::uint64_t(const RunCommand&)> runsFor;
  std::set<std::u16string> failStart;  // applications that cannot start: file not found
  std::vector<std::size_t> ended;      // the runs End ended, by index
  std::size_t openPrograms() const { return programs_.size(); }

  Result<platform::ProcessHandle> Start(std::u16string_view application, std::u16string_view commandLine,
                                        const std::vector<platform::ChildVariable>& variables) override;
  bool WaitForEnd(platform::ProcessHandle process, std::uint32_t milliseconds) override;
  void End(platform::ProcessHandle process) override;
  void Close(platform::ProcessHandle process) override;

 private:
  struct Program {
    std::size_t run;
    std::uint64_t endsAt;
  };
  FakeClock& clock_;
  std::map<std::uintptr_t, Program> programs_;
  std::uintptr_t next_ = 0x100;
};

// The ANSI code page of the doubles is Latin-1 (one byte per UTF-16 unit
// below 256; other units become '?').
class FakeCodePages final : public platform::CodePages {
 public:
  std::optional<std::u16string> AnsiToWide(std::string_view text) override;
  std::optional<std::string> WideToAnsi(std::u16string_view text) override;
};

class FakeMessageQueue final : public platform::MessageQueue {
 public:
  std::deque<platform::QueuedMessage> pending;
  std::vector<platform::QueuedMessage> dispatched;
  // What a window procedure does with each message dispatched.
  std::function<void(const platform::QueuedMessage&)> onDispatch;
  std::size_t checks = 0;
  std::optional<platform::QueuedMessage> DispatchOne() override;
};

class FakeLocks final : public platform::Locks {
 public:
  int enters = 0, leaves = 0, depth = 0, created = 0;
  std::unique_ptr<platform::Lock> CreateNotificationLock() override;
};

// Memory the double knows the end of: each block is followed by memory that
// cannot be read, as at the end of a mapping. Anything outside the blocks
// counts as readable, as the heap around a block is.
class FakeMemory final : public platform::Memory {
 public:
  void AddBlock(const void* start, std::size_t size);
  std::size_t ReadableBytes(const void* address, std::size_t wanted) override;
  struct Query {
    const void* address;
    std::size_t wanted;
  };
  std::vector<Query> asked;

 private:
  std::map<std::uintptr_t, std::size_t> blocks_;  // start to size
};

// Owns one of each double and hands them out as a port.
class FakePort {
 public:
  FakeRegistry registry;
  FakeLibraries libraries;
  FakeResources resources;
  FakeEnvironment environment;
  FakeFiles files;
  FakeClock clock;
  FakeProcesses processes{clock};
  FakeCodePages codePages;
  FakeMessageQueue messages;
  FakeLocks locks;
  FakeMemory memory;
  platform::Port port{registry,  libraries, resources, environment, files, processes,
                      codePages, messages,  locks,     memory,      clock};
  FakePort() { registry.expansions = &environment.variables; }
};

std::string Narrow(std::u16string_view text);  // Latin-1, for assertions
std::u16string Wide(std::string_view text);

}  // namespace wifi::testing
