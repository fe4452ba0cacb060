#include "provider/wifi_provider.h"

#include "adapter/adapter_list.h"
#include "adapter/installer_code_lists.h"
#include "base/decimal_text.h"
#include "capabilities/capability_queries.h"
#include "capabilities/capability_settings.h"
#include "provider/adapter_library_search.h"
#include "provider/export_results.h"

namespace wifi {

CWiFiProvider::CWiFiProvider(platform::Port& port) : port_(port) {
  if (auto self = port_.libraries.FindLoaded(u"WiFiProvider.dll")) moduleHandle = *self;
  notifyLock = port_.locks.CreateNotificationLock();
  if (auto msi = port_.libraries.LoadFromSystemDirectory(u"MSI.dll")) {
    installerLibrary = platform::LoadedLibrary(port_.libraries, *msi);
  }
  InstallerCodeLists codes = ReadInstallerCodeLists(port_.registry);
  upgradeCodes = std::move(codes.upgradeCodes);
  productCodes = std::move(codes.productCodes);
  LoadAdapterList();
}

void CWiFiProvider::LoadAdapterList() {
  auto library = LoadAdapterApiLibrary(port_);
  if (!library) {
    errorList.emplace_back(u"Unable to find SolviApi.dll");
    return;
  }
  adapterApiLibrary = platform::LoadedLibrary(port_.libraries, *library);
  adapterList = TakeAdapterList(adapterApiLibrary, port_.memory, errorList);
}

CWiFiProvider::~CWiFiProvider() {
  capabilityValues.clear();
  capabilityPaths.clear();
  adapterApiLibrary.reset();
  installerLibrary.reset();
  notifyLock.reset();
}

bool CWiFiProvider::IsCapabilityEnabled(const std::u16string& name) {
  return DecimalToInt(capabilityValues[name]) != 0;
}

std::u16string CWiFiProvider::GetCapabilityValue(const std::u16string& name) { return capabilityValues[name]; }

std::u16string CWiFiProvider::GetCapabilityPath(const std::u16string& name) { return capabilityPaths[name]; }

void CWiFiProvider::EnumCapabilities(char16_t* buffer, std::uint64_t* length) {
  CopyCapabilitiesSlice(port_.files, FixedText(configPath), buffer, length);
}

void CWiFiProvider::GetProviderInfo(char16_t* buffer, std::uint64_t* length) {
  CopyProviderInfo(port_.files, FixedText(configPath), buffer, length);
}

void CWiFiProvider::SetCapabilities(const char16_t* text) {
  ApplyCapabilities(port_, {capabilityValues, capabilityPaths, dependentKeys, firstConfiguration}, text);
}

std::uint32_t CWiFiProvider::Initialize(const char16_t* path) {
  if (path == nullptr) return kResultSuccess;
  std::u16string_view text(path);
  if (!CopyIfFits(configPath, text)) {
    configPath[0] = 0;
    return kResultPathTooLong;
  }
  return kResultSuccess;
}

std::uint32_t CWiFiProvider::GenerateReport(std::uint32_t flags, char16_t* buffer, std::uint64_t* length) {
  if ((flags & 1) != 0 && !IsCapabilityEnabled(u"WIFIPLR")) return kResultSuccess;
  // Without a length there is nowhere to say how long the report is, and a
  // missing buffer has no room for it.
  if (length == nullptr) return kResultBufferTooSmall;
  if (buffer == nullptr) *length = 0;
  return WriteReport(buffer, length);
}

bool CWiFiProvider::WifiplrEnabled() const noexcept {
  try {
    const auto found = capabilityValues.find(u"WIFIPLR");
    return found != capabilityValues.end() && DecimalToInt(found->second) != 0;
  } catch (...) {
    return false;
  }
}

namespace {
// A host that unloads the library without Uninitialize would otherwise run
// the provider's destructor inside the loader's unload of this module, where
// unloading other libraries is not allowed; that provider is left to the
// process instead.
struct ProviderHolder {
  std::unique_ptr<CWiFiProvider> provider;
  // Providers that Uninitialize took out of the holder while a call was still
  // working on them.
  std::vector<std::unique_ptr<CWiFiProvider>> retired;
  int runningCalls = 0;
  ~ProviderHolder() { static_cast<void>(provider.release()); }
};
ProviderHolder providerInstance;
}  // namespace

CWiFiProvider& GetProvider(platform::Port& port) {
  if (!providerInstance.provider) providerInstance.provider = std::make_unique<CWiFiProvider>(port);
  return *providerInstance.provider;
}

void DestroyProvider() {
  if (!providerInstance.provider) return;
  if (providerInstance.runningCalls == 0) {
    providerInstance.provider.reset();
    return;
  }
  providerInstance.retired.push_back(std::move(providerInstance.provider));
}

CWiFiProvider* ExistingProvider() { return providerInstance.provider.get(); }

ProviderCall::ProviderCall() noexcept { ++providerInstance.runningCalls; }

bool NestedTooDeeply() { return providerInstance.runningCalls > 1 + kMaxNestedCalls; }

bool ReportWanted(std::uint32_t flags) noexcept {
  if ((flags & 1) == 0) return true;
  return providerInstance.provider && providerInstance.provider->WifiplrEnabled();
}

ProviderCall::~ProviderCall() {
  if (--providerInstance.runningCalls == 0) providerInstance.retired.clear();
}

}  // namespace wifi
