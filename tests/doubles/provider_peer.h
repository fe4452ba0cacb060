// The provider's private state, for the tests that set it up or read it
// back directly.
#pragma once

#include "provider/wifi_provider.h"

namespace wifi::testing {

// Gives tests direct access to the private state of one provider by binding a reference to each
// listed member on construction. It holds no copies, so a write through a field changes the
// provider at once, and a read shows what the provider holds at that moment. The provider must
// outlive the peer.
class ProviderPeer {
 public:
  explicit ProviderPeer(CWiFiProvider& provider)
      : provider_(provider),
        xsltPath(provider.xsltPath),
        loggingActive(provider.loggingActive),
        productCodes(provider.productCodes),
        upgradeCodes(provider.upgradeCodes),
        installerLibrary(provider.installerLibrary),
        adapterApiLibrary(provider.adapterApiLibrary),
        currentAdapter(provider.currentAdapter),
        adapterList(provider.adapterList),
        errorList(provider.errorList),
        capabilityValues(provider.capabilityValues),
        capabilityPaths(provider.capabilityPaths),
        callback(provider.callback),
        firstConfiguration(provider.firstConfiguration),
        dependentKeys(provider.dependentKeys),
        configPath(provider.configPath) {}

  // The adapter report alone, as the report driver writes it.
  void WriteAdapterReport(ReportStream& report) { provider_.WriteAdapterReport(report); }

 private:
  CWiFiProvider& provider_;

 public:
  PathBuffer& xsltPath;
  bool& loggingActive;
  std::vector<std::u16string>& productCodes;
  std::vector<std::u16string>& upgradeCodes;
  platform::LoadedLibrary& installerLibrary;
  platform::LoadedLibrary& adapterApiLibrary;
  // This refers to the pointer itself, so a test can make the provider look at other bytes or at
  // none, not just read the current ones.
  const std::uint8_t*& currentAdapter;
  std::optional<std::vector<std::uint8_t>>& adapterList;
  std::vector<std::u16string>& errorList;
  std::map<std::u16string, std::u16string>& capabilityValues;
  std::map<std::u16string, std::u16string>& capabilityPaths;
  IProviderCallback*& callback;
  bool& firstConfiguration;
  std::vector<std::int32_t>& dependentKeys;
  PathBuffer& configPath;
};

// Works as a temporary too: the fields refer into the provider, so a reference taken from one
// stays valid after the peer is gone.
inline ProviderPeer Peer(CWiFiProvider& provider) { return ProviderPeer(provider); }

}  // namespace wifi::testing
