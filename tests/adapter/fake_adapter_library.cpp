/*
 * Gives tests a set of native functions whose results they choose beforehand. Install puts the
 * addresses of the chosen functions into the fake module; when the code under test calls one, it
 * reaches the shared table through fakeAdapterLibrary(), logs the call if recordCalls is on, and
 * replies with what the table holds for its name. Plain function pointers carry no object, so the
 * table is global and keeps its state until a test resets it. RecordBuilder and AdapterListOf
 * prepare the bytes that the answers and the adapter list hold.
 */
#include "tests/adapter/fake_adapter_library.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace wifi::testing {

namespace {

// The native functions log their call before they come here, so a call that throws is still
// recorded.
const FakeAnswer& Answered(const FakeAnswer& answer) {
  if (answer.throws) throw std::runtime_error("the fake library's fault");
  return answer;
}

// The position of a name is the template argument of the functions below, and the name itself
// decides which signature AddressOf picks. The array size must change along with the list.
constexpr std::array<const char*, 26> kFunctions = {
    "WifiGetAdapterList",
    "IsAdapterSupported",
    "GetHwRadioState",
    "Get802_1xState",
    "GetAuthenticationStatus",
    "GetAssociationStatus",
    "WifiGetCurrentProfile",
    "WifiGetScanList",
    "WifiGetAdapterFeatures",
    "WifiGetDeviceInfo",
    "WifiGetAdapterConfiguration",
    "WifiGetVersionInfo",
    "GetProtocolPreference",
    "GetConnectionPreference",
    "GetCcxTpcPower",
    "WifiGetSignalParameters",
    "WifiGetPSPInfo",
    "WifiGetCcxPowerLevels",
    "WifiGetCcxVersion",
    "IsTcpIpInstalledAndBound",
    "GetSupportedRates",
    "GetIbssTxPower",
    "WifiGetTcpipConfigInfo",
    "WifiGetIbssPreferences",
    "WifiGetTxRxData",
    "WifiGetAssocStatistics",
};

// The caller gets a pointer into the shared vector, not a copy, so adapterList must not be
// reassigned while that pointer is in use.
std::uint32_t AdapterListCall(AdapterApiRequest* request, void** list) {
  auto& library = fakeAdapterLibrary();
  if (library.recordCalls) library.calls.push_back({"WifiGetAdapterList", 0, *request});
  *list = library.adapterList.data();
  return Answered(library.AnswerFor("WifiGetAdapterList")).result;
}

std::uint32_t SupportCall(std::uint8_t* mac, std::int32_t* value) {
  auto& library = fakeAdapterLibrary();
  if (library.recordCalls) {
    FakeCall call{"IsAdapterSupported"};
    call.valueIn = *value;
    call.mac.assign(mac, mac + 6);
    call.macAddress = mac;
    library.calls.push_back(call);
  }
  const FakeAnswer& answer = Answered(library.AnswerFor("IsAdapterSupported"));
  *value = answer.value;
  return answer.result;
}

// Each index makes a separate function with its own address; that is how one body knows the name
// it was called by, as the signature carries none.
template <std::size_t Index>
std::uint32_t IntegerCall(std::uint32_t adapterId, std::int32_t* value) {
  auto& library = fakeAdapterLibrary();
  if (library.recordCalls) {
    FakeCall call{kFunctions[Index], adapterId};
    call.valueIn = *value;
    library.calls.push_back(call);
  }
  const FakeAnswer& answer = Answered(library.AnswerFor(kFunctions[Index]));
  *value = answer.value;
  return answer.result;
}

// Takes request->recordSize as the length of the caller's record, both for the zero check and as
// the limit of the copy. An answer shorter than that leaves the rest of the record as it was, and
// a longer one is cut.
template <std::size_t Index>
std::uint32_t RecordCall(std::uint32_t adapterId, AdapterApiRequest* request, void* record) {
  auto& library = fakeAdapterLibrary();
  if (library.recordCalls) {
    FakeCall call{kFunctions[Index], adapterId, *request};
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    call.recordWasZero = std::all_of(bytes, bytes + request->recordSize, [](std::uint8_t b) { return b == 0; });
    library.calls.push_back(call);
  }
  const FakeAnswer& answer = Answered(library.AnswerFor(kFunctions[Index]));
  std::copy_n(answer.record.begin(), std::min<std::size_t>(answer.record.size(), request->recordSize),
              static_cast<std::uint8_t*>(record));
  return answer.result;
}

// The null is set explicitly because data() of an empty vector need not be null.
std::uint32_t ScanListCall(std::uint32_t adapterId, AdapterApiRequest* request, void** list) {
  auto& library = fakeAdapterLibrary();
  if (library.recordCalls) library.calls.push_back({"WifiGetScanList", adapterId, *request});
  *list = library.scanList.empty() ? nullptr : library.scanList.data();
  return Answered(library.AnswerFor("WifiGetScanList")).result;
}

// The two list functions also begin with "WifiGet" but have other signatures, so they must be
// matched before the prefix test. Names that match no branch, such as GetSupportedRates, take an
// integer.
template <std::size_t Index>
platform::ProcAddress AddressOf() {
  constexpr std::string_view name = kFunctions[Index];
  if constexpr (name == "WifiGetAdapterList") {
    return reinterpret_cast<platform::ProcAddress>(&AdapterListCall);
  } else if constexpr (name == "IsAdapterSupported") {
    return reinterpret_cast<platform::ProcAddress>(&SupportCall);
  } else if constexpr (name == "WifiGetScanList") {
    return reinterpret_cast<platform::ProcAddress>(&ScanListCall);
  } else if constexpr (name.substr(0, 7) == "WifiGet") {
    return reinterpret_cast<platform::ProcAddress>(&RecordCall<Index>);
  } else {
    return reinterpret_cast<platform::ProcAddress>(&IntegerCall<Index>);
  }
}

template <std::size_t... Index>
std::map<std::string, platform::ProcAddress> Addresses(std::index_sequence<Index...>) {
  return {{kFunctions[Index], AddressOf<Index>()}...};
}

}  // namespace

const std::vector<std::string>& FakeAdapterLibrary::AllFunctions() {
  static const std::vector<std::string> all(kFunctions.begin(), kFunctions.end());
  return all;
}

void FakeAdapterLibrary::Install(FakeLibraries& libraries, const std::vector<std::string>& functions) {
  static const auto addresses = Addresses(std::make_index_sequence<kFunctions.size()>());
  auto& module = libraries.searchPath[u"SolviApi.dll"];
  // Drops what an earlier Install registered, so a reload with fewer functions really lacks the
  // others.
  module.functions.clear();
  // A name that is not in kFunctions makes at() throw, so a misspelt function stops the test
  // instead of passing for a missing one.
  for (const std::string& name : functions) module.functions[name] = addresses.at(name);
}

// The default answer is static, so the returned reference stays valid when the function is not
// listed.
const FakeAnswer& FakeAdapterLibrary::AnswerFor(std::string_view function) const {
  static const FakeAnswer kSilent;
  const auto found = answers.find(function);
  return found == answers.end() ? kSilent : found->second;
}

FakeAdapterLibrary& fakeAdapterLibrary() {
  static FakeAdapterLibrary library;
  return library;
}

// The other writers all end up here, so at() makes any write past the record's end throw.
RecordBuilder& RecordBuilder::U8(std::size_t offset, std::uint8_t value) {
  bytes_.at(offset) = value;
  return *this;
}

// The low byte goes first: 0x4D5E at offset 2460 puts 5E at 2460 and 4D at 2461.
RecordBuilder& RecordBuilder::U16(std::size_t offset, std::uint16_t value) {
  U8(offset, static_cast<std::uint8_t>(value));
  return U8(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

RecordBuilder& RecordBuilder::U32(std::size_t offset, std::uint32_t value) {
  U16(offset, static_cast<std::uint16_t>(value));
  return U16(offset + 2, static_cast<std::uint16_t>(value >> 16));
}

RecordBuilder& RecordBuilder::Bytes(std::size_t offset, std::initializer_list<std::uint8_t> values) {
  for (std::uint8_t value : values) U8(offset++, value);
  return *this;
}

// Writes no terminator. A shorter text ends at the zeros the record was created with; one that
// fills its field runs straight into the next.
RecordBuilder& RecordBuilder::Utf16(std::size_t offset, std::u16string_view text) {
  for (char16_t unit : text) {
    U16(offset, unit);
    offset += 2;
  }
  return *this;
}

RecordBuilder& RecordBuilder::Narrow(std::size_t offset, std::string_view text) {
  for (char c : text) U8(offset++, static_cast<std::uint8_t>(c));
  return *this;
}

// The count is stored as given and not compared with the records, so a test can claim 0 while a
// record is present. Record i starts at 4 + i * kAdapterRecordSize, and the records must fit the
// fixed size of the list.
std::vector<std::uint8_t> AdapterListOf(std::int32_t count, const std::vector<std::vector<std::uint8_t>>& records) {
  RecordBuilder list(kAdapterListRecordSize);
  list.U32(0, static_cast<std::uint32_t>(count));
  std::vector<std::uint8_t> bytes = list.bytes();
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::copy(records[i].begin(), records[i].end(), bytes.begin() + 4 + i * kAdapterRecordSize);
  }
  return bytes;
}

}  // namespace wifi::testing
