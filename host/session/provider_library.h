// A provider DLL loaded by path, its exports found by ordinal as a
// unified-logging host finds them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/win32/win32_handles.h"
#include "provider/provider_callback.h"

namespace ulhost {

class ProviderLibrary {
 public:
  // Throws HostError (kExitFailure) naming the path and the system's message,
  // or the first ordinal the DLL lacks.
  explicit ProviderLibrary(const std::filesystem::path& path);
  ProviderLibrary(const ProviderLibrary&) = delete;
  ProviderLibrary& operator=(const ProviderLibrary&) = delete;
  // Ends the provider's life before its code is unmapped.
  ~ProviderLibrary();

  std::uint32_t Initialize(const char16_t* configPath) const { return initialize_(configPath); }
  std::uint32_t RegisterCallbacks(wifi::IProviderCallback* callback) const { return registerCallbacks_(callback); }
  std::uint32_t GenerateReport(std::uint32_t flags, char16_t* buffer, std::uint64_t* length) const {
    return generateReport_(flags, buffer, length);
  }
  std::uint32_t EnumCapabilities(char16_t* buffer, std::uint64_t* length) const {
    return enumCapabilities_(buffer, length);
  }
  std::uint32_t SetCapabilities(const char16_t* capabilities) const { return setCapabilities_(capabilities, nullptr); }
  std::uint32_t GetProviderInfo(char16_t* buffer, std::uint64_t* length) const {
    return getProviderInfo_(buffer, length);
  }
  // The FILEVERSION of the DLL's version resource, "1.0.0.214", or empty
  // when it has none.
  std::string FileVersion() const;

 private:
  template <class Function>
  Function Export(int ordinal, const char* name) const;

  std::string path_;
  wifi::platform::win32::UniqueModule module_;
  std::uint32_t (*initialize_)(const char16_t*) = nullptr;
  std::uint32_t (*registerCallbacks_)(wifi::IProviderCallback*) = nullptr;
  std::uint32_t (*generateReport_)(std::uint32_t, char16_t*, std::uint64_t*) = nullptr;
  std::uint32_t (*uninitialize_)() = nullptr;
  std::uint32_t (*enumCapabilities_)(char16_t*, std::uint64_t*) = nullptr;
  std::uint32_t (*setCapabilities_)(const char16_t*, void*) = nullptr;
  std::uint32_t (*getProviderInfo_)(char16_t*, std::uint64_t*) = nullptr;
};

}  // namespace ulhost
