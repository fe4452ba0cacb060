#include <windows.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_port.h"

namespace wifi::platform::win32 {

namespace {
HMODULE ToHmodule(ModuleHandle module) { return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(module)); }
// Taken at once, before anything else can set the thread's last error.
Result<ModuleHandle> FromHmodule(HMODULE module) {
  if (module == nullptr) return Result<ModuleHandle>::Failed(static_cast<ResultCode>(GetLastError()));
  return ModuleHandle(reinterpret_cast<std::uintptr_t>(module));
}
}  // namespace

Result<ModuleHandle> Win32Libraries::FindLoaded(std::u16string_view name) {
  return FromHmodule(GetModuleHandleW(WideZ(name).c_str()));
}

Result<ModuleHandle> Win32Libraries::LoadFromSafeDirectories(std::u16string_view name) {
  return FromHmodule(LoadLibraryExW(WideZ(name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
}

Result<ModuleHandle> Win32Libraries::LoadByFullPath(std::u16string_view path) {
  return FromHmodule(LoadLibraryExW(WideZ(path).c_str(), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
}

Result<ModuleHandle> Win32Libraries::LoadFromSystemDirectory(std::u16string_view name) {
  return FromHmodule(LoadLibraryExW(WideZ(name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

ProcAddress Win32Libraries::FindFunction(ModuleHandle module, const char* name) {
  return reinterpret_cast<ProcAddress>(GetProcAddress(ToHmodule(module), name));
}

void Win32Libraries::Unload(ModuleHandle module) { FreeLibrary(ToHmodule(module)); }

}  // namespace wifi::platform::win32
