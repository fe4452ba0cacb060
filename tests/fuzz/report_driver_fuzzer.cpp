// GenerateReport end to end against the port doubles: fuzzed capability
// values and paths, installation folder, Windows folder, adapter library
// (present or not, its list call failing or not, and everything it answers)
// and the caller's buffer. The hand-back keeps its word: the report and its
// zero copied when they fit, else nothing and the length needed, which a
// second call with that much room then fills; every notification arrives
// under the notification lock. The report reads back, with one "Adapter"
// element per record in the list and the style sheet's path as it was set,
// save for what XML cannot carry.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "adapter/adapter_api.h"
#include "adapter/adapter_report.h"
#include "provider/provider_callback.h"
#include "provider/wifi_provider.h"
#include "tests/adapter/fake_adapter_library.h"
#include "tests/doubles/fake_port.h"
#include "tests/doubles/provider_peer.h"
#include "tests/fuzz/fuzzed_adapter_library.h"
#include "tests/fuzz/xml_oracle.h"

namespace {

using wifi::testing::FakeAdapterLibrary;
using wifi::testing::Peer;

using wifi::fuzz::Check;

std::u16string Text(FuzzedDataProvider& data, std::size_t most) {
  std::u16string text(data.ConsumeIntegralInRange<std::size_t>(0, most), u'\0');
  for (char16_t& unit : text)
    unit = data.ConsumeIntegralInRange(0, 3) != 0 ? data.ConsumeIntegralInRange<char16_t>(0x20, 0x7E)
                                                  : data.ConsumeIntegral<char16_t>();
  return text;
}

class CheckingCallback final : public wifi::IProviderCallback {
 public:
  explicit CheckingCallback(wifi::testing::FakeLocks& locks) : locks_(locks) {}
  std::uint32_t Notify(wifi::ProviderNotification* notification) override {
    Check(locks_.depth == 1);
    if (notification->kind == wifi::kReportStarted) {
      Check(notification->data == nullptr && notification->size == 0);
    } else {
      Check(notification->kind == wifi::kProgress && notification->data != nullptr);
      const std::u16string_view text(notification->data);
      Check(notification->size == (text.size() + 1) * sizeof(char16_t));
    }
    return 0;
  }

 private:
  wifi::testing::FakeLocks& locks_;
};

constexpr char16_t kUntouched = 0xBEEF;

bool Untouched(const std::vector<char16_t>& buffer) {
  return std::all_of(buffer.begin(), buffer.end(), [](char16_t unit) { return unit == kUntouched; });
}

struct Outcome {
  std::uint32_t result;
  std::uint64_t length;
  std::u16string report;  // when it was copied
};

// One call with `capacity` characters of room, allocated exactly so that the
// sanitizer sees any write past them.
Outcome Generate(wifi::CWiFiProvider& provider, std::uint32_t flags, std::uint64_t capacity) {
  std::vector<char16_t> buffer(capacity, kUntouched);
  Outcome outcome{0, capacity};
  outcome.result = provider.GenerateReport(flags, buffer.empty() ? nullptr : buffer.data(), &outcome.length);
  if (outcome.result == 0 && outcome.length == capacity) {
    Check(Untouched(buffer));  // returned at once: no report was asked for
  } else if (outcome.result == 0) {
    Check(outcome.length < capacity && buffer[outcome.length] == 0);
    outcome.report.assign(buffer.data(), outcome.length);
  } else {
    Check(outcome.result == 1 && outcome.length >= capacity && Untouched(buffer));
  }
  return outcome;
}

WIFI_FUZZ_ORACLE void CheckReport(const std::u16string& report, wifi::CWiFiProvider& provider) {
  // The path is kept as a zero-terminated text.
  const std::u16string_view set = Peer(provider).capabilityValues[u"XSLTPATH"];
  const std::u16string xslt = wifi::fuzz::ElementText(set.substr(0, set.find(u'\0')));
  const std::int32_t records =
      Peer(provider).adapterList
          ? wifi::AdapterList(Peer(provider).adapterList->data(), Peer(provider).adapterList->size()).Count()
          : 0;
  std::int32_t adapters = 0;
  bool rooted = false;
  const auto visit = [&](std::size_t depth, std::u16string_view name, std::u16string_view text) {
    if (depth == 0) rooted = name == u"WiFiProvider";
    if (depth == 1 && name == u"Adapter") ++adapters;
    if (depth == 1 && name == u"RC_XSLT_TAG") Check(text == xslt);
  };
  Check(wifi::fuzz::VisitElements(report, visit));
  Check(rooted && adapters == records);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wifi::testing::fakeAdapterLibrary().recordCalls = false;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  wifi::testing::FakePort fake;
  FakeAdapterLibrary& library = wifi::testing::fakeAdapterLibrary();

  const wifi::testing::FuzzedAdapterLibrary fuzzed = FuzzAdapterLibrary(data, library, fake.memory);
  if (data.ConsumeIntegralInRange(0, 7) != 0) library.Install(fake.libraries, fuzzed.functions);
  if (data.ConsumeIntegralInRange(0, 7) == 0) library.answers["WifiGetAdapterList"].result = 1;

  if (data.ConsumeIntegralInRange(0, 3) != 0) {
    fake.registry.SetString(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelqo\\Wireless", u"InstallDir", Text(data, 270));
  }
  if (data.ConsumeBool()) {
    const std::u16string windir = Text(data, 270);
    fake.environment.variables[u"WINDIR"] = windir;
    if (data.ConsumeBool()) fake.environment.existingPaths.insert(windir + u"\\HalvexLog.txt");
  }

  wifi::CWiFiProvider provider(fake.port);
  CheckingCallback callback(fake.locks);
  if (data.ConsumeIntegralInRange(0, 7) != 0) Peer(provider).callback = &callback;

  std::vector<std::u16string> names{
      u"XSLTPATH", u"CISCO-FAST-LOGGING", u"CISCO-PEAP-LOGGING", u"CISCO-LEAP-LOGGING", u"GENREG", u"INSTALINFO",
      u"WIFIPLR"};
  for (std::u16string_view code : wifi::AdapterSectionCodes()) names.emplace_back(code);
  for (const std::u16string& name : names) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
      case 0:
        break;  // not set at all
      case 1:
        Peer(provider).capabilityValues[name] = u"0";
        break;
      case 2:
        Peer(provider).capabilityValues[name] = u"1";
        break;
      default:
        Peer(provider).capabilityValues[name] = Text(data, 270);
    }
    if (data.ConsumeIntegralInRange(0, 3) == 0) Peer(provider).capabilityPaths[name] = Text(data, 270);
  }

  const auto flags = data.ConsumeIntegral<std::uint32_t>();
  const std::uint64_t capacity = data.ConsumeIntegralInRange<std::uint64_t>(0, 1 << 14);
  Outcome outcome = Generate(provider, flags, capacity);
  // Told the length, the host asks again with room for the report and its
  // zero; the report is built afresh and comes out the same length.
  if (outcome.result == 1) {
    const std::uint64_t length = outcome.length;
    outcome = Generate(provider, flags, length + 1);
    Check(outcome.result == 0 && outcome.length == length);
  }
  if (!outcome.report.empty()) CheckReport(outcome.report, provider);

  library.answers.clear();
  library.scanList = {};
  return 0;
}
