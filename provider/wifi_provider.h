// The one provider object behind the exports. Its state is its own: the
// sections below it get what they read in their own arguments.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "platform/owners.h"
#include "platform/port.h"
#include "provider/provider_callback.h"

namespace wifi {

class ReportStream;
namespace testing {
class ProviderPeer;
}

inline constexpr std::size_t kPathCapacity = 260;  // 259 characters and the zero
using PathBuffer = std::array<char16_t, kPathCapacity>;

class CWiFiProvider {
 public:
  explicit CWiFiProvider(platform::Port& port);
  CWiFiProvider(const CWiFiProvider&) = delete;
  CWiFiProvider& operator=(const CWiFiProvider&) = delete;
  virtual ~CWiFiProvider();

  platform::Port& port() const { return port_; }

  // Capability accessors; a missing name is added with an empty value.
  bool IsCapabilityEnabled(const std::u16string& name);
  std::u16string GetCapabilityValue(const std::u16string& name);
  std::u16string GetCapabilityPath(const std::u16string& name);

  std::uint32_t Initialize(const char16_t* path);
  std::uint32_t GenerateReport(std::uint32_t flags, char16_t* buffer, std::uint64_t* length);
  // WIFIPLR's switch as it stands, without adding the name.
  bool WifiplrEnabled() const noexcept;
  std::uint32_t WriteReport(char16_t* buffer, std::uint64_t* length);
  void NotifyHost(NotificationKind kind, std::u16string_view text = {});

  // Capability queries and settings.
  void EnumCapabilities(char16_t* buffer, std::uint64_t* length);
  void GetProviderInfo(char16_t* buffer, std::uint64_t* length);
  void SetCapabilities(const char16_t* text);

  void RegisterCallback(IProviderCallback* host) { callback = host; }
  void SetLogging(bool active) { loggingActive = active; }

 private:
  // The unit tests set up and read back the state directly.
  friend class testing::ProviderPeer;

  void LoadAdapterList();
  // Everything of the report between the root's tags.
  void WriteReportContent(ReportStream& report);
  // One "Adapter" element per record of the adapter list, each written for
  // the record in `currentAdapter`.
  void WriteAdapterReport(ReportStream& report);

  PathBuffer xsltPath{};
  bool loggingActive = false;
  std::vector<std::u16string> productCodes;
  std::vector<std::u16string> upgradeCodes;
  platform::ModuleHandle moduleHandle{};
  platform::LoadedLibrary installerLibrary;
  platform::LoadedLibrary adapterApiLibrary;
  const std::uint8_t* currentAdapter = nullptr;
  // The adapter list as far as it lay in readable memory when it was taken,
  // copied (adapter/adapter_list.h); nothing when there is none.
  std::optional<std::vector<std::uint8_t>> adapterList;
  std::vector<std::u16string> errorList;
  std::map<std::u16string, std::u16string> capabilityValues;
  std::map<std::u16string, std::u16string> capabilityPaths;
  std::unique_ptr<platform::Lock> notifyLock;
  IProviderCallback* callback = nullptr;
  bool firstConfiguration = true;
  std::vector<std::int32_t> dependentKeys;
  PathBuffer configPath{};

  platform::Port& port_;
};

// The process-wide holder, and the lookup every export but Uninitialize
// starts with.
CWiFiProvider& GetProvider(platform::Port& port);
// Empties the holder at once, so that the next lookup creates a fresh
// provider; the old one is destroyed now, or, when a call is running (the
// host's callback or a window procedure called Uninitialize in the middle of
// a report), as soon as the outermost running call returns.
void DestroyProvider();
CWiFiProvider* ExistingProvider();

// Every export call runs inside one of these, nested calls included.
class ProviderCall {
 public:
  ProviderCall() noexcept;
  ProviderCall(const ProviderCall&) = delete;
  ProviderCall& operator=(const ProviderCall&) = delete;
  ~ProviderCall();
};

// Calls made from inside a running call (the host's callback, a window
// procedure, the adapter library) go through up to this many levels deep.
inline constexpr int kMaxNestedCalls = 4;
// Whether the innermost running call lies deeper than that: a library that
// calls back from inside every call would otherwise have each nested call
// create a provider of its own, whose creation calls back again, until the
// stack runs out.
bool NestedTooDeeply();
// Whether a GenerateReport with `flags` is to make a report, asked without
// making a provider or adding the name: flag bit 0 wants one only while the
// provider there is has WIFIPLR on, and a provider yet to be made has it
// off.
bool ReportWanted(std::uint32_t flags) noexcept;

// A report that says only why the whole one could not be made: the root
// element holding "Report not generated: " and `reason` in a "UL_ERROR"
// element, handed back as any report is; when even that cannot be made, the
// empty report.
std::uint32_t WriteErrorReport(platform::Port& port, std::u16string_view reason, char16_t* buffer,
                               std::uint64_t* length) noexcept;

}  // namespace wifi
