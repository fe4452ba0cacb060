// The nine exports. Each one runs the provider's work behind a barrier: no
// exception crosses into the host, whose process this library lives in.
// Every call holds the export lock, so a host that calls from two threads
// at once gets one provider and one call at a time; first uses of the
// library's function-local statics happen under it too.
#include <cstdint>
#include <new>
#include <string_view>

#include "platform/port.h"
#include "provider/export_lock.h"
#include "provider/export_results.h"
#include "provider/wifi_provider.h"

using wifi::CWiFiProvider;
using wifi::IProviderCallback;

namespace {

CWiFiProvider& Provider() { return wifi::GetProvider(wifi::platform::SystemPort()); }

// A call that cannot do its work returns at once: nested too deeply
// (`tooDeep` says what the host gets then), or stopped by an exception
// (`failed`).
template <class Work, class TooDeep, class Failed>
std::uint32_t Guarded(Work work, TooDeep tooDeep, Failed failed) noexcept {
  wifi::ExportLockHold serialised;
  wifi::ProviderCall running;
  if (wifi::NestedTooDeeply()) return tooDeep();
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return failed(u"out of memory");
  } catch (...) {
    return failed(u"an exception was thrown");
  }
}

// The exports but GenerateReport have nothing to say but success.
template <class Work>
std::uint32_t Guarded(Work work) noexcept {
  return Guarded(
      work, []() noexcept { return wifi::kResultSuccess; },
      [](std::u16string_view) noexcept { return wifi::kResultSuccess; });
}

}  // namespace

extern "C" {

std::uint32_t Initialize(const char16_t* configPath) {
  return Guarded([&] { return Provider().Initialize(configPath); });
}

std::uint32_t RegisterCallbacks(IProviderCallback* callback) {
  return Guarded([&] {
    Provider().RegisterCallback(callback);
    return wifi::kResultSuccess;
  });
}

std::uint32_t StartLogging() {
  return Guarded([] {
    Provider().SetLogging(true);
    return wifi::kResultSuccess;
  });
}

std::uint32_t StopLogging() {
  return Guarded([] {
    Provider().SetLogging(false);
    return wifi::kResultSuccess;
  });
}

std::uint32_t GenerateReport(std::uint32_t flags, char16_t* buffer, std::uint64_t* length) {
  const auto errorReport = [&](std::u16string_view reason) noexcept {
    return wifi::WriteErrorReport(wifi::platform::SystemPort(), reason, buffer, length);
  };
  // Too deep, the flag still decides whether any report is made at all.
  const auto tooDeep = [&]() noexcept {
    return wifi::ReportWanted(flags) ? errorReport(u"calls nested too deeply") : wifi::kResultSuccess;
  };
  return Guarded([&] { return Provider().GenerateReport(flags, buffer, length); }, tooDeep, errorReport);
}

std::uint32_t Uninitialize() {
  return Guarded([] {
    wifi::DestroyProvider();
    return wifi::kResultSuccess;
  });
}

std::uint32_t EnumCapabilities(char16_t* buffer, std::uint64_t* length) {
  return Guarded([&] {
    Provider().EnumCapabilities(buffer, length);
    return wifi::kResultSuccess;
  });
}

std::uint32_t SetCapabilities(const char16_t* capabilities, void* /*unused*/) {
  return Guarded([&] {
    Provider().SetCapabilities(capabilities);
    return wifi::kResultSuccess;
  });
}

std::uint32_t GetProviderInfo(char16_t* buffer, std::uint64_t* length) {
  return Guarded([&] {
    Provider().GetProviderInfo(buffer, length);
    return wifi::kResultSuccess;
  });
}

}  // extern "C"
