// The library's functions, each answering from the active scenario. Every
// one checks its request and output addresses and copies no more than the
// caller's record size, so a faulty caller gets an error code, not a crash.
// The provider calls on one thread, so the state kept here needs no lock.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "simulator/library_shapes.h"
#include "simulator/record_layouts.h"
#include "simulator/scenario.h"

namespace {

using solvi::ActiveScenario;
using solvi::Answer;
using solvi::kBadRequest;
using solvi::kNoAnswer;
using solvi::Request;

// A scenario's answer that says "throws" throws instead of answering.
const Answer* Thrown(const Answer* answer) {
  if (answer != nullptr && answer->throws) throw std::runtime_error("the scenario's simulated fault");
  return answer;
}

// The list as handed out when the scenario places it in pages of its own.
std::unique_ptr<solvi::MappingEndCopy> handedList;

std::vector<std::uint8_t> ListImage(const solvi::Scenario& scenario) {
  const bool listedOnly = scenario.listAnswer.atMappingEnd;
  return {scenario.list.begin(), scenario.list.begin() + (listedOnly ? scenario.listedBytes : scenario.list.size())};
}

// Every call but the list's own: a list that rebuilds moves to fresh pages,
// and the old ones are released, so that a caller still reading them faults.
void Refresh() {
  const solvi::Scenario& scenario = ActiveScenario();
  if (!scenario.listAnswer.rebuilds || !handedList) return;
  auto fresh = std::make_unique<solvi::MappingEndCopy>(ListImage(scenario));
  handedList = std::move(fresh);
}

struct NestedReport {
  std::uint32_t result;
  std::wstring text;  // the report when the result is 0
};
std::vector<NestedReport> nestedReports;
std::uint32_t listCalls = 0;

// What a library that calls back into its caller does: ask the provider
// loaded into the process for a report, from inside the list's call.
void AskProviderForReport() {
  const HMODULE provider = GetModuleHandleW(L"WiFiProvider.dll");
  if (provider == nullptr) return;
  using GenerateReportFunction = std::uint32_t (*)(std::uint32_t, wchar_t*, std::uint64_t*);
  const auto generate = reinterpret_cast<GenerateReportFunction>(GetProcAddress(provider, MAKEINTRESOURCEA(6)));
  if (generate == nullptr) return;
  std::vector<wchar_t> buffer(64 * 1024);
  std::uint64_t length = buffer.size();
  const std::uint32_t result = generate(0, buffer.data(), &length);
  nestedReports.push_back({result, result == 0 ? std::wstring(buffer.data(), length) : std::wstring()});
}

bool RequestIs(const Request* request, std::uint32_t size) {
  return request != nullptr && request->interfaceCode == solvi::kInterfaceCode && request->recordSize == size;
}

std::uint32_t AnswerInteger(const Answer* answer, std::int32_t* value) {
  if (value == nullptr) return kBadRequest;
  if (answer == nullptr) return kNoAnswer;
  *value = answer->value;
  return answer->result;
}

std::uint32_t Integer(std::string_view function, std::uint32_t adapterId, std::int32_t* value) {
  solvi::LogCall(function);
  Refresh();
  return AnswerInteger(Thrown(ActiveScenario().Find(adapterId, function)), value);
}

std::uint32_t Record(std::string_view function, std::uint32_t adapterId, Request* request, void* record) {
  solvi::LogCall(function);
  Refresh();
  const solvi::Layout* layout = solvi::RecordLayout(function);
  if (layout == nullptr || record == nullptr || !RequestIs(request, static_cast<std::uint32_t>(layout->size))) {
    return kBadRequest;
  }
  const Answer* answer = Thrown(ActiveScenario().Find(adapterId, function));
  if (answer == nullptr) return kNoAnswer;
  std::memcpy(record, answer->record.data(), answer->record.size());
  return answer->result;
}

}  // namespace

extern "C" {

std::uint32_t WifiGetAdapterList(Request* request, void** list) {
  if (list == nullptr || !RequestIs(request, solvi::kAdapterListSize)) return kBadRequest;
  const solvi::Scenario& scenario = ActiveScenario();
  const solvi::ListAnswer& answer = scenario.listAnswer;
  if (answer.reenters == solvi::kReentersAlways || listCalls++ < answer.reenters) AskProviderForReport();
  if (answer.throws) throw std::runtime_error("the scenario's simulated fault");
  if (answer.result != 0) return answer.result;
  if (answer.atMappingEnd || answer.rebuilds) {
    if (!handedList) handedList = std::make_unique<solvi::MappingEndCopy>(ListImage(scenario));
    *list = handedList->data();
    return 0;
  }
  // The list stays the library's: it lives as long as the process.
  *list = const_cast<std::uint8_t*>(scenario.list.data());
  return 0;
}

std::uint32_t IsAdapterSupported(std::uint8_t* macAddress, std::int32_t* value) {
  if (macAddress == nullptr) return kBadRequest;
  Refresh();
  return AnswerInteger(Thrown(ActiveScenario().FindByMac(macAddress, "IsAdapterSupported")), value);
}

std::uint32_t WifiGetScanList(std::uint32_t adapterId, Request* request, void** list) {
  solvi::LogCall("WifiGetScanList");
  if (list == nullptr || !RequestIs(request, solvi::kScanListRequestSize)) return kBadRequest;
  Refresh();
  const Answer* answer = Thrown(ActiveScenario().Find(adapterId, "WifiGetScanList"));
  if (answer == nullptr) return kNoAnswer;
  if (answer->result == 0) {
    *list = answer->atMappingEnd ? answer->atMappingEnd->data() : const_cast<std::uint8_t*>(answer->record.data());
  }
  return answer->result;
}

#define SOLVI_INTEGER_FUNCTION(name) \
  std::uint32_t name(std::uint32_t adapterId, std::int32_t* value) { return Integer(#name, adapterId, value); }
#define SOLVI_RECORD_FUNCTION(name)                                             \
  std::uint32_t name(std::uint32_t adapterId, Request* request, void* record) { \
    return Record(#name, adapterId, request, record);                           \
  }

SOLVI_INTEGER_FUNCTION(GetHwRadioState)
SOLVI_INTEGER_FUNCTION(Get802_1xState)
SOLVI_INTEGER_FUNCTION(GetAuthenticationStatus)
SOLVI_INTEGER_FUNCTION(GetAssociationStatus)
SOLVI_INTEGER_FUNCTION(GetProtocolPreference)
SOLVI_INTEGER_FUNCTION(GetConnectionPreference)
SOLVI_INTEGER_FUNCTION(GetCcxTpcPower)
SOLVI_INTEGER_FUNCTION(IsTcpIpInstalledAndBound)
SOLVI_INTEGER_FUNCTION(GetSupportedRates)
SOLVI_INTEGER_FUNCTION(GetIbssTxPower)

SOLVI_RECORD_FUNCTION(WifiGetCurrentProfile)
SOLVI_RECORD_FUNCTION(WifiGetAdapterFeatures)
SOLVI_RECORD_FUNCTION(WifiGetDeviceInfo)
SOLVI_RECORD_FUNCTION(WifiGetAdapterConfiguration)
SOLVI_RECORD_FUNCTION(WifiGetVersionInfo)
SOLVI_RECORD_FUNCTION(WifiGetSignalParameters)
SOLVI_RECORD_FUNCTION(WifiGetPSPInfo)
SOLVI_RECORD_FUNCTION(WifiGetCcxPowerLevels)
SOLVI_RECORD_FUNCTION(WifiGetCcxVersion)
SOLVI_RECORD_FUNCTION(WifiGetTcpipConfigInfo)
SOLVI_RECORD_FUNCTION(WifiGetIbssPreferences)
SOLVI_RECORD_FUNCTION(WifiGetTxRxData)
SOLVI_RECORD_FUNCTION(WifiGetAssocStatistics)

// Not the vendor's: what the calls that re-entered the provider got, in the
// order they returned (the deepest first); null past the last.
const wchar_t* SimulatorNestedReport(std::uint32_t index, std::uint32_t* result) {
  if (index >= nestedReports.size()) return nullptr;
  if (result != nullptr) *result = nestedReports[index].result;
  return nestedReports[index].text.c_str();
}

}  // extern "C"

// The exports must have exactly the shapes a caller calls them through.
static_assert(std::is_same_v<decltype(&WifiGetAdapterList), solvi::AdapterListFunction>);
static_assert(std::is_same_v<decltype(&IsAdapterSupported), solvi::SupportFunction>);
static_assert(std::is_same_v<decltype(&WifiGetScanList), solvi::ListFunction>);
static_assert(std::is_same_v<decltype(&GetHwRadioState), solvi::IntegerFunction>);
static_assert(std::is_same_v<decltype(&WifiGetCurrentProfile), solvi::RecordFunction>);
