#include "host/session/provider_library.h"

#include "base/utf8_text.h"
#include "host/common/host_error.h"
#include "host/common/module_version.h"

namespace ulhost {
namespace {

// The system's text for an error code, without its trailing line break.
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::unique_ptr<wchar_t, decltype(&LocalFree)> owner(text, &LocalFree);
  std::u16string message(reinterpret_cast<const char16_t*>(text), length);
  while (!message.empty() &&
         (message.back() == u'\n' || message.back() == u'\r' || message.back() == u' ' || message.back() == u'.')) {
    message.pop_back();
  }
  if (message.empty()) return "error " + std::to_string(error);
  return wifi::Utf16ToUtf8(message) + " (error " + std::to_string(error) + ")";
}

}  // namespace

ProviderLibrary::ProviderLibrary(const std::filesystem::path& path) : path_(wifi::Utf16ToUtf8(path.u16string())) {
  // The provider looks for its own dependencies by name; its folder must be
  // searched for them as a host installed beside it would be.
  module_.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module_) {
    throw Failure("cannot load the provider " + path_ + ": " + SystemMessage(GetLastError()));
  }
  initialize_ = Export<decltype(initialize_)>(1, "Initialize");
  registerCallbacks_ = Export<decltype(registerCallbacks_)>(3, "RegisterCallbacks");
  Export<std::uint32_t (*)()>(4, "StartLogging");
  Export<std::uint32_t (*)()>(5, "StopLogging");
  generateReport_ = Export<decltype(generateReport_)>(6, "GenerateReport");
  uninitialize_ = Export<decltype(uninitialize_)>(7, "Uninitialize");
  enumCapabilities_ = Export<decltype(enumCapabilities_)>(8, "EnumCapabilities");
  setCapabilities_ = Export<decltype(setCapabilities_)>(9, "SetCapabilities");
  getProviderInfo_ = Export<decltype(getProviderInfo_)>(10, "GetProviderInfo");
}

ProviderLibrary::~ProviderLibrary() { uninitialize_(); }

template <class Function>
Function ProviderLibrary::Export(int ordinal, const char* name) const {
  // Any DLL has functions at small ordinals; a provider's carry its
  // exports' names too, so another library is not called blind.
  FARPROC address = GetProcAddress(module_.get(), MAKEINTRESOURCEA(ordinal));
  if (address == nullptr || GetProcAddress(module_.get(), name) != address) {
    throw UsageError(path_ + " is no provider: it lacks the export " + name + " at ordinal " + std::to_string(ordinal));
  }
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

std::string ProviderLibrary::FileVersion() const { return ModuleFileVersion(module_.get()); }

}  // namespace ulhost
