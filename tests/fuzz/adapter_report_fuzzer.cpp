// The adapter report over a library that answers with fuzzed records: the
// adapter list's count and every field of its records, which section codes
// are on, which functions the library has, their results and records (or a
// C++ exception thrown instead), and
// the scan list with a count that may claim more networks than it holds.
// Both lists end where the memory they lie in ends. The report must read
// back, with one "Adapter" element per record that lies in the list, every
// text of the adapter records exactly as the record holds it and every
// network name as the library gave it (or the message in its place), save
// for what XML cannot carry.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "adapter/adapter_list.h"
#include "adapter/adapter_report.h"
#include "adapter/network_name.h"
#include "provider/wifi_provider.h"
#include "report/report_stream.h"
#include "tests/adapter/fake_adapter_library.h"
#include "tests/doubles/provider_peer.h"
#include "tests/fuzz/fuzzed_adapter_library.h"
#include "tests/fuzz/xml_oracle.h"

namespace {

using wifi::testing::FakeAdapterLibrary;

// One provider and one port for the whole run, as a host keeps them; each
// input only sets what it decides.
struct Harness {
  wifi::testing::FakePort fake;
  std::unique_ptr<wifi::CWiFiProvider> provider;
  std::vector<std::u16string_view> codes = wifi::AdapterSectionCodes();
};

Harness* harness = nullptr;

using wifi::fuzz::Check;
using wifi::fuzz::ElementText;

WIFI_FUZZ_ORACLE std::u16string AsReported(const std::string& name) {
  std::u16string message;
  if (!wifi::IsWellFormedText(name, message)) return message;
  std::u16string characters;
  for (char byte : name) characters.push_back(static_cast<unsigned char>(byte));
  return ElementText(characters);
}

// The adapter texts, in the order the identity section writes them.
struct AdapterText {
  std::u16string_view element;
  std::u16string (wifi::AdapterRecord::*field)() const;
};
constexpr AdapterText kAdapterTexts[] = {
    {u"AdapterClsGUID", &wifi::AdapterRecord::AdapterClsGuid},
    {u"AdapterDescription", &wifi::AdapterRecord::AdapterDescription},
    {u"AdapterName", &wifi::AdapterRecord::AdapterName},
    {u"PnPId", &wifi::AdapterRecord::PnpId},
    {u"RegistryPath", &wifi::AdapterRecord::RegistryPath},
};

WIFI_FUZZ_ORACLE void CheckReport(const std::u16string& text, const wifi::AdapterList& list,
                                  const std::vector<std::string>& networkNames) {
  std::set<std::u16string> reported;
  for (const std::string& name : networkNames) reported.insert(AsReported(name));
  std::int32_t adapters = 0;
  // Adapters at depth 1, the identity texts inside "AdapterInfo" at depth 3.
  const auto visit = [&](std::size_t depth, std::u16string_view name, std::u16string_view content) {
    if (depth == 1 && name == u"Adapter") ++adapters;
    if (name == u"SSID") Check(reported.count(std::u16string(content)) == 1);
    if (depth != 3 || adapters >= list.Count()) return;
    for (const AdapterText& field : kAdapterTexts) {
      if (name == field.element) Check(content == ElementText((list.Record(adapters).*field.field)()));
    }
  };
  Check(wifi::fuzz::VisitElements(u"<Adapters>" + text + u"</Adapters>", visit));
  Check(adapters == list.Count());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static Harness instance;
  FakeAdapterLibrary& library = wifi::testing::fakeAdapterLibrary();
  library.recordCalls = false;
  library.Install(instance.fake.libraries);
  instance.provider = std::make_unique<wifi::CWiFiProvider>(instance.fake.port);
  harness = &instance;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  FakeAdapterLibrary& library = wifi::testing::fakeAdapterLibrary();
  wifi::CWiFiProvider& provider = *harness->provider;

  const wifi::testing::FuzzedAdapterLibrary fuzzed = FuzzAdapterLibrary(data, library, harness->fake.memory);
  library.Install(harness->fake.libraries, fuzzed.functions);
  for (std::u16string_view code : harness->codes) {
    wifi::testing::Peer(provider).capabilityValues[std::u16string(code)] = data.ConsumeBool() ? u"1" : u"0";
  }
  // Mostly the whole adapter list is readable, sometimes it ends early; the
  // provider reports from its copy, taken as at its creation.
  const std::size_t readable = data.ConsumeIntegralInRange(0, 7) != 0
                                   ? wifi::kAdapterListRecordSize
                                   : data.ConsumeIntegralInRange<std::size_t>(0, wifi::kAdapterListRecordSize);
  harness->fake.memory.AddBlock(library.adapterList.data(), readable);
  std::vector<std::u16string> errors;
  auto& copy = wifi::testing::Peer(provider).adapterList;
  copy = wifi::TakeAdapterList(wifi::testing::Peer(provider).adapterApiLibrary, harness->fake.memory, errors);
  Check(copy.has_value());

  wifi::ReportStream report;
  wifi::testing::Peer(provider).WriteAdapterReport(report);
  const wifi::AdapterList readableList(library.adapterList.data(), readable);
  CheckReport(report.text(), readableList, fuzzed.networkNames);
  Check(errors.empty() == (readableList.Count() >= readableList.RawCount()));

  // What this input set is let go here, so that libFuzzer sees no
  // allocation outlive its input.
  library.answers.clear();
  library.scanList = {};
  harness->fake.libraries.searchPath[u"SolviApi.dll"].functions.clear();
  harness->fake.memory = {};
  wifi::testing::Peer(provider).capabilityValues.clear();
  return 0;
}
