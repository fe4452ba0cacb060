#include "host/session/provider_session.h"

#include <windows.h>

#include <fstream>
#include <vector>

#include "base/utf8_text.h"
#include "host/common/host_error.h"
#include "host/configuration/configuration_reader.h"

namespace ulhost {
namespace {

// The provider reads at most this much of the configuration and fills the
// capabilities buffer without a limit, so the buffer must hold all of it.
constexpr std::size_t kSliceCapacity = 128001;

std::filesystem::path CheckedConfig(const SessionOptions& options) {
  std::error_code error;
  std::filesystem::path path =
      std::filesystem::absolute(options.config.value_or(ExeDirectory() / L"WiFiProvider.xml"), error);
  const std::string shown = wifi::Utf16ToUtf8(path.u16string());
  if (std::filesystem::is_directory(path, error)) throw UsageError("the configuration " + shown + " is a folder");
  if (!std::filesystem::is_regular_file(path, error)) {
    throw UsageError("the configuration " + shown + " is missing");
  }
  // The provider reads the file itself and says nothing when it cannot.
  if (!std::ifstream(path, std::ios::binary).is_open()) {
    throw UsageError("the configuration " + shown + " cannot be read");
  }
  return path;
}

}  // namespace

std::filesystem::path ProviderPath(const SessionOptions& options) {
  std::error_code error;
  return std::filesystem::absolute(options.provider.value_or(ExeDirectory() / L"WiFiProvider.dll"), error);
}

std::filesystem::path ExeDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) return std::filesystem::path(buffer.data(), buffer.data() + length).parent_path();
    buffer.resize(buffer.size() * 2);
  }
}

ProviderSession::ProviderSession(const SessionOptions& options, wifi::IProviderCallback* callback)
    : configPath_(CheckedConfig(options)), provider_(ProviderPath(options)) {
  const std::u16string config = configPath_.u16string();
  if (provider_.Initialize(config.c_str()) != 0) {
    throw UsageError("the configuration path " + wifi::Utf16ToUtf8(config) +
                     " is too long for the provider (259 characters at most)");
  }
  provider_.RegisterCallbacks(callback);
}

std::optional<std::string> ProviderSession::ConfigurationFault() const {
  // As the provider reads it: 16-bit units, as many as it reads at most.
  std::ifstream file(configPath_, std::ios::binary);
  std::u16string text(kSliceCapacity, u'\0');
  file.read(reinterpret_cast<char*>(text.data()), static_cast<std::streamsize>(text.size() * sizeof(char16_t)));
  text.resize(static_cast<std::size_t>(file.gcount()) / sizeof(char16_t));
  return ::ulhost::ConfigurationFault(text);
}

std::u16string ProviderSession::CapabilitiesText() const { return Slice(&ProviderLibrary::EnumCapabilities); }

std::u16string ProviderSession::ProviderInfoText() const { return Slice(&ProviderLibrary::GetProviderInfo); }

std::u16string ProviderSession::Slice(SliceCall call) const {
  std::vector<char16_t> buffer(kSliceCapacity, u'\0');
  std::uint64_t length = buffer.size();
  (provider_.*call)(buffer.data(), &length);
  buffer.back() = u'\0';
  return buffer.data();
}

}  // namespace ulhost
