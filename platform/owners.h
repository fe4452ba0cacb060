// Owners for the handles the port hands out, so that no caller closes,
// unloads or leaves anything by hand.
#pragma once

#include <cstddef>

#include "base/unique_handle.h"
#include "platform/port.h"

namespace wifi::platform {

// A handle the port handed out goes back to the same port, so that the
// doubles see every close.
template <class Interface, class PortHandle, void (Interface::*CloseCall)(PortHandle)>
struct PortHandleTraits {
  using Handle = PortHandle;
  static constexpr Handle Invalid() { return Handle{}; }

  PortHandleTraits() = default;
  // Not explicit: an owner is made from its port and the handle, as in
  // RegistryKey(registry, key).
  PortHandleTraits(Interface& owner) : port(&owner) {}
  void Close(Handle handle) const { (port->*CloseCall)(handle); }

  Interface* port = nullptr;
};

using RegistryKey = UniqueHandle<PortHandleTraits<Registry, KeyHandle, &Registry::CloseKey>>;
using LoadedLibrary = UniqueHandle<PortHandleTraits<Libraries, ModuleHandle, &Libraries::Unload>>;
using OpenFile = UniqueHandle<PortHandleTraits<Files, FileHandle, &Files::Close>>;
using RunningProgram = UniqueHandle<PortHandleTraits<Processes, ProcessHandle, &Processes::Close>>;

inline RegistryKey OpenKey(Registry& registry, KeyHandle parent, std::u16string_view path, std::uint32_t access) {
  auto key = registry.OpenKey(parent, path, access);
  return key ? RegistryKey(registry, *key) : RegistryKey();
}

inline RegistryKey OpenSubkey(Registry& registry, KeyHandle parent, std::u16string_view path) {
  auto key = registry.OpenSubkey(parent, path);
  return key ? RegistryKey(registry, *key) : RegistryKey();
}

// The named function of a loaded library cast to its type, or null.
template <class Function>
Function FindFunction(const LoadedLibrary& library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<Function>(library.traits().port->FindFunction(library.get(), name));
}

inline bool Write(const OpenFile& file, const void* bytes, std::size_t count) {
  return file && file.traits().port->Write(file.get(), bytes, count);
}

class LockGuard {
 public:
  explicit LockGuard(Lock& lock) : lock_(lock) { lock_.Enter(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;
  ~LockGuard() { lock_.Leave(); }

 private:
  Lock& lock_;
};

}  // namespace wifi::platform
