// What the provider asks of the platform, and nothing more. platform/win32/
// is the product's only implementation; the unit tests supply doubles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace wifi::platform {

// Opaque handles carry the platform's own values (HKEY, HMODULE, HANDLE).
enum class KeyHandle : std::uintptr_t {};
enum class ModuleHandle : std::uintptr_t {};
enum class FileHandle : std::uintptr_t {};
enum class ProcessHandle : std::uintptr_t {};
using ProcAddress = void (*)();

// The predefined registry keys, valued exactly as the Windows headers value
// them (sign-extended 32-bit constants), so the adapter can pass them through.
constexpr KeyHandle PredefinedKey(std::uint32_t value) {
  return KeyHandle(static_cast<std::uintptr_t>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value))));
}
inline constexpr KeyHandle kClassesRoot = PredefinedKey(0x80000000u);
inline constexpr KeyHandle kCurrentUser = PredefinedKey(0x80000001u);
inline constexpr KeyHandle kLocalMachine = PredefinedKey(0x80000002u);
inline constexpr KeyHandle kUsers = PredefinedKey(0x80000003u);
inline constexpr KeyHandle kCurrentConfig = PredefinedKey(0x80000005u);

inline constexpr std::uint32_t kKeyRead = 0x20019;       // KEY_READ
inline constexpr std::uint32_t kKeyReadWrite = 0x2001F;  // KEY_READ | KEY_WRITE

// Counts and longest lengths of one key, as RegQueryInfoKeyW gives them.
struct KeyCounts {
  std::uint32_t subkeys = 0;
  std::uint32_t longestSubkeyName = 0;  // characters
  std::uint32_t values = 0;
  std::uint32_t longestValueName = 0;  // characters
  std::uint32_t longestValueData = 0;  // bytes
};

struct CreatedKey {
  KeyHandle key;
  bool isNew;  // the key did not exist and was created by this call
};

class Registry {
 public:
  virtual ~Registry() = default;

  // Wide interface. A call that fails gives the system's result code.
  virtual Result<KeyHandle> OpenKey(KeyHandle parent, std::u16string_view path, std::uint32_t access) = 0;
  virtual Result<CreatedKey> CreateKey(KeyHandle parent, std::u16string_view path, std::uint32_t access) = 0;
  // The value's data when it exists and fits into `capacity` bytes; its type
  // is not checked.
  virtual Result<std::vector<std::uint8_t>> ReadValue(KeyHandle key, std::u16string_view name,
                                                      std::size_t capacity) = 0;
  virtual Status WriteDword(KeyHandle key, std::u16string_view name, std::uint32_t value) = 0;
  // A string value whole, however long, up to its first zero: REG_SZ, or
  // REG_EXPAND_SZ with its environment variables expanded. A value of any
  // other type fails with ERROR_UNSUPPORTED_TYPE.
  virtual Result<std::u16string> ReadText(KeyHandle key, std::u16string_view name) = 0;

  // The registry export's calls, wide as well, with the raw result codes of
  // RegEnumKeyExW / RegEnumValueW (0 is success). Name lengths count
  // characters, data lengths bytes.
  // With the default access, as RegOpenKeyW gives it.
  virtual Result<KeyHandle> OpenSubkey(KeyHandle parent, std::u16string_view path) = 0;
  virtual Result<KeyCounts> QueryCounts(KeyHandle key) = 0;
  virtual long EnumKeyName(KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameLength) = 0;
  virtual long EnumValue(KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameLength,
                         std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataLength) = 0;

  virtual void CloseKey(KeyHandle key) = 0;
};

class Libraries {
 public:
  virtual ~Libraries() = default;
  // A call that fails gives the system's result code.
  // A module already loaded into the process; no reference is taken.
  virtual Result<ModuleHandle> FindLoaded(std::u16string_view name) = 0;
  // By name, from the application's own directory, the directories the
  // host set or added for libraries (SetDllDirectory, AddDllDirectory) and
  // the system directory, in that order; never the current directory.
  virtual Result<ModuleHandle> LoadFromSafeDirectories(std::u16string_view name) = 0;
  // By absolute path; the library's own imports are searched beside it and
  // in the safe directories, never in the current directory.
  virtual Result<ModuleHandle> LoadByFullPath(std::u16string_view path) = 0;
  // The system directory only, never the library search path.
  virtual Result<ModuleHandle> LoadFromSystemDirectory(std::u16string_view name) = 0;
  virtual ProcAddress FindFunction(ModuleHandle module, const char* name) = 0;
  virtual void Unload(ModuleHandle module) = 0;
};

class Resources {
 public:
  virtual ~Resources() = default;
  // A string resource of `module`, cut to `capacity` - 1 characters as
  // LoadStringW does; empty when it is missing.
  virtual std::u16string LoadText(ModuleHandle module, std::uint32_t id, std::size_t capacity) = 0;
};

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::u16string> Variable(std::u16string_view name) = 0;
  virtual bool PathExists(std::u16string_view path) = 0;
  virtual std::u16string WindowsDirectory() = 0;
  virtual std::u16string SystemDirectory() = 0;
  // Empty when the system cannot say.
  virtual std::u16string CurrentDirectory() = 0;
};

enum class FolderState { kWritable, kMissing, kNotAFolder, kNotWritable };

// What a path names, the path's last step not followed: a link or junction
// is a reparse point, whatever it leads to.
enum class PathKind { kMissing, kFile, kFolder, kReparsePoint };

class Files {
 public:
  virtual ~Files() = default;
  // A call that fails gives the system's result code.
  // Up to `maxUnits` 16-bit units of the file, read as bytes (no text-mode
  // translation).
  virtual Result<std::u16string> ReadUnits(std::u16string_view path, std::size_t maxUnits) = 0;
  // Creates a new file, write-only, shared for reading and writing; fails
  // when anything of that name exists, a link that leads nowhere included.
  virtual Result<FileHandle> CreateNew(std::u16string_view path) = 0;
  // Deletes a file (a link itself, never what it leads to).
  virtual Status Remove(std::u16string_view path) = 0;
  virtual PathKind Inspect(std::u16string_view path) = 0;
  virtual Status Write(FileHandle file, const void* bytes, std::size_t count) = 0;
  virtual void Close(FileHandle file) = 0;
  // Whether files can be created in the folder, tried with a file of its
  // own that is gone again at once.
  virtual FolderState CheckFolder(std::u16string_view path) = 0;
};

// A variable of a child's environment, laid over the caller's.
struct ChildVariable {
  std::u16string name;
  std::u16string value;
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts `application` (a full path, never searched for) with
  // `commandLine`, in the caller's current directory, its environment the
  // caller's with `variables` laid over it. A program that cannot be
  // started gives the system's result code.
  virtual Result<ProcessHandle> Start(std::u16string_view application, std::u16string_view commandLine,
                                      const std::vector<ChildVariable>& variables) = 0;
  // Waits at most `milliseconds` for the program to end: true once it has
  // (or once it can no longer be waited for). How it ended is not told.
  virtual bool WaitForEnd(ProcessHandle process, std::uint32_t milliseconds) = 0;
  // Ends the program and every program it started that still runs.
  virtual void End(ProcessHandle process) = 0;
  virtual void Close(ProcessHandle process) = 0;
};

// Time that only moves forward, for the children's deadlines.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint64_t Milliseconds() = 0;
};

class CodePages {
 public:
  virtual ~CodePages() = default;
  // Nothing when the text holds bytes that are no character of the code
  // page.
  virtual std::optional<std::u16string> AnsiToWide(std::string_view text) = 0;
  virtual std::optional<std::string> WideToAnsi(std::u16string_view text) = 0;
};

struct QueuedMessage {
  std::uint32_t message;
  std::uint64_t wParam;
};

class MessageQueue {
 public:
  virtual ~MessageQueue() = default;
  // Removes one message of the calling thread's queue, if there is one,
  // translates and dispatches it, and tells what it was.
  virtual std::optional<QueuedMessage> DispatchOne() = 0;
};

// A recursive lock, as a critical section is.
class Lock {
 public:
  virtual ~Lock() = default;
  virtual void Enter() = 0;
  virtual void Leave() = 0;
};

class Locks {
 public:
  virtual ~Locks() = default;
  virtual std::unique_ptr<Lock> CreateNotificationLock() = 0;
};

// What the adapter library's lists may be read through: a count it hands
// back says nothing about the memory the list lies in.
class Memory {
 public:
  virtual ~Memory() = default;
  // How many of the `wanted` bytes from `address` on lie in committed,
  // readable memory, without a gap (0 for a null address).
  virtual std::size_t ReadableBytes(const void* address, std::size_t wanted) = 0;
};

struct Port {
  Registry& registry;
  Libraries& libraries;
  Resources& resources;
  Environment& environment;
  Files& files;
  Processes& processes;
  CodePages& codePages;
  MessageQueue& messages;
  Locks& locks;
  Memory& memory;
  Clock& clock;
};

// The process's real platform (defined by the platform adapter).
Port& SystemPort();

}  // namespace wifi::platform
