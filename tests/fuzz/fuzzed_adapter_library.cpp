#include "tests/fuzz/fuzzed_adapter_library.h"

#include <algorithm>

namespace wifi::testing {

namespace {

constexpr std::size_t kNetworkSize = 88;
constexpr std::size_t kProfileSsidOffset = 132, kProfileSsidBytes = 76;

struct TextField {
  std::size_t offset, units;
};
// Name, description, class GUID, registry path, PnP id.
constexpr TextField kAdapterTexts[] = {{10, 64}, {138, 64}, {266, 64}, {394, 512}, {1418, 512}};

// A network name as the library hands it out: zero-terminated within its
// field, or filling it.
std::string NarrowText(const std::uint8_t* field, std::size_t bytes) {
  return std::string(field, std::find(field, field + bytes, 0));
}

void Bytes(FuzzedDataProvider& data, std::uint8_t* into, std::size_t most) {
  const auto bytes = data.ConsumeBytes<std::uint8_t>(most);
  std::copy(bytes.begin(), bytes.end(), into);
}

// Each text of the record at its own offset, from empty to filling its
// field without a terminator.
void FillAdapterRecord(FuzzedDataProvider& data, std::uint8_t* record) {
  std::fill_n(record, kAdapterRecordSize, 0);
  Bytes(data, record, 10);  // adapter id and MAC address
  for (const TextField& field : kAdapterTexts) {
    Bytes(data, record + field.offset, 2 * data.ConsumeIntegralInRange<std::size_t>(0, field.units));
  }
  Bytes(data, record + 2444, kAdapterRecordSize - 2444);
}

std::uint32_t ResultCode(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return 0x80045206;  // the scan list's radio-off code
    case 1:
      return data.ConsumeIntegral<std::uint32_t>();
    default:
      return 0;
  }
}

}  // namespace

FuzzedAdapterLibrary FuzzAdapterLibrary(FuzzedDataProvider& data, FakeAdapterLibrary& library, FakeMemory& memory) {
  FuzzedAdapterLibrary fuzzed;
  // Mostly a few records, sometimes any count (a full list of 20 costs more
  // time than it finds).
  const std::int32_t count = data.ConsumeIntegralInRange(0, 7) != 0 ? data.ConsumeIntegralInRange<std::int32_t>(-1, 3)
                                                                    : data.ConsumeIntegral<std::int32_t>();
  fuzzed.records = std::clamp(count, 0, kMaxAdapters);
  for (std::size_t i = 0; i < 4; ++i) library.adapterList[i] = static_cast<std::uint8_t>(count >> (8 * i));
  for (std::int32_t record = 0; record < fuzzed.records; ++record) {
    FillAdapterRecord(data, library.adapterList.data() + 4 + record * kAdapterRecordSize);
  }

  fuzzed.functions.push_back("WifiGetAdapterList");
  for (const std::string& function : FakeAdapterLibrary::AllFunctions()) {
    if (function == "WifiGetAdapterList" || !data.ConsumeBool()) continue;
    fuzzed.functions.push_back(function);
    auto& answer = library.answers[function];
    answer.result = ResultCode(data);
    answer.throws = data.ConsumeIntegralInRange(0, 15) == 0;
    answer.value = data.ConsumeIntegral<std::int32_t>();
    answer.record = data.ConsumeBytes<std::uint8_t>(data.ConsumeIntegralInRange<std::size_t>(0, 600));
    if (function == "WifiGetCurrentProfile") {
      std::vector<std::uint8_t> profile(answer.record);
      profile.resize(kProfileSsidOffset + kProfileSsidBytes);
      fuzzed.networkNames.push_back(NarrowText(profile.data() + kProfileSsidOffset, kProfileSsidBytes));
    }
  }

  // The scan list holds up to 6 records, the last one perhaps cut short, and
  // ends where the memory it lies in ends; its count may claim those, fewer,
  // more, or a negative number. Each network's name is text of its own
  // length.
  const std::int32_t held = data.ConsumeIntegralInRange<std::int32_t>(0, 6);
  const std::int32_t networks = data.ConsumeBool() ? held : data.ConsumeIntegral<std::int32_t>();
  library.scanList.assign(4 + static_cast<std::size_t>(held) * kNetworkSize, 0);
  for (std::size_t i = 0; i < 4; ++i) library.scanList[i] = static_cast<std::uint8_t>(networks >> (8 * i));
  for (std::int32_t network = 0; network < held; ++network) {
    std::uint8_t* record = library.scanList.data() + 4 + network * kNetworkSize;
    Bytes(data, record, data.ConsumeIntegralInRange<std::size_t>(0, 33));
    Bytes(data, record + 33, kNetworkSize - 33);
  }
  if (held > 0) library.scanList.resize(library.scanList.size() - data.ConsumeIntegralInRange(0, 87));
  for (std::size_t start = 4; start < library.scanList.size(); start += kNetworkSize) {
    fuzzed.networkNames.push_back(NarrowText(library.scanList.data() + start,
                                             std::min<std::size_t>(33, library.scanList.size() - start)));
  }
  memory.AddBlock(library.scanList.data(), library.scanList.size());
  return fuzzed;
}

}  // namespace wifi::testing
