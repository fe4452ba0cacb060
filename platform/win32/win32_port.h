// The Win32 implementations of the port, one class per need.
#pragma once

#include <map>

#include "platform/port.h"
#include "platform/win32/win32_handles.h"

namespace wifi::platform::win32 {

class Win32Registry final : public Registry {
 public:
  Result<KeyHandle> OpenKey(KeyHandle parent, std::u16string_view path, std::uint32_t access) override;
  Result<CreatedKey> CreateKey(KeyHandle parent, std::u16string_view path, std::uint32_t access) override;
  Result<std::vector<std::uint8_t>> ReadValue(KeyHandle key, std::u16string_view name, std::size_t capacity) override;
  Status WriteDword(KeyHandle key, std::u16string_view name, std::uint32_t value) override;
  Result<std::u16string> ReadText(KeyHandle key, std::u16string_view name) override;
  Result<KeyHandle> OpenSubkey(KeyHandle parent, std::u16string_view path) override;
  Result<KeyCounts> QueryCounts(KeyHandle key) override;
  long EnumKeyName(KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameLength) override;
  long EnumValue(KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameLength, std::uint32_t* type,
                 std::uint8_t* data, std::uint32_t* dataLength) override;
  void CloseKey(KeyHandle key) override;
};

class Win32Libraries final : public Libraries {
 public:
  Result<ModuleHandle> FindLoaded(std::u16string_view name) override;
  Result<ModuleHandle> LoadFromSafeDirectories(std::u16string_view name) override;
  Result<ModuleHandle> LoadByFullPath(std::u16string_view path) override;
  Result<ModuleHandle> LoadFromSystemDirectory(std::u16string_view name) override;
  ProcAddress FindFunction(ModuleHandle module, const char* name) override;
  void Unload(ModuleHandle module) override;
};

class Win32Resources final : public Resources {
 public:
  std::u16string LoadText(ModuleHandle module, std::uint32_t id, std::size_t capacity) override;
};

class Win32Environment final : public Environment {
 public:
  std::optional<std::u16string> Variable(std::u16string_view name) override;
  bool PathExists(std::u16string_view path) override;
  std::u16string WindowsDirectory() override;
  std::u16string SystemDirectory() override;
  std::u16string CurrentDirectory() override;
};

class Win32Files final : public Files {
 public:
  Result<std::u16string> ReadUnits(std::u16string_view path, std::size_t maxUnits) override;
  Result<FileHandle> CreateNew(std::u16string_view path) override;
  Status Remove(std::u16string_view path) override;
  PathKind Inspect(std::u16string_view path) override;
  Status Write(FileHandle file, const void* bytes, std::size_t count) override;
  void Close(FileHandle file) override;
  FolderState CheckFolder(std::u16string_view path) override;
};

class Win32Processes final : public Processes {
 public:
  Result<ProcessHandle> Start(std::u16string_view application, std::u16string_view commandLine,
                              const std::vector<ChildVariable>& variables) override;
  bool WaitForEnd(ProcessHandle process, std::uint32_t milliseconds) override;
  void End(ProcessHandle process) override;
  void Close(ProcessHandle process) override;

 private:
  std::map<ProcessHandle, UniqueKernelHandle> jobs_;  // each running child's job, if it has one
};

class Win32Clock final : public Clock {
 public:
  std::uint64_t Milliseconds() override;
};

class Win32CodePages final : public CodePages {
 public:
  std::optional<std::u16string> AnsiToWide(std::string_view text) override;
  std::optional<std::string> WideToAnsi(std::u16string_view text) override;
};

class Win32MessageQueue final : public MessageQueue {
 public:
  std::optional<QueuedMessage> DispatchOne() override;
};

class Win32Locks final : public Locks {
 public:
  std::unique_ptr<Lock> CreateNotificationLock() override;
};

class Win32Memory final : public Memory {
 public:
  std::size_t ReadableBytes(const void* address, std::size_t wanted) override;
};

}  // namespace wifi::platform::win32
