// The library's functions, each answering from the active scenario. Every
// one checks its request and output addresses and copies no more than the
// caller's record size, so a faulty caller gets an error code, not a crash.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "simulator/library_shapes.h"
#include "simulator/record_layouts.h"
#include "simulator/scenario.h"

namespace {

using solvi::ActiveScenario;
using solvi::Answer;
using solvi::kBadRequest;
using solvi::kNoAnswer;
using solvi::Request;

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
  return AnswerInteger(ActiveScenario().Find(adapterId, function), value);
}

std::uint32_t Record(std::string_view function, std::uint32_t adapterId, Request* request, void* record) {
  const solvi::Layout* layout = solvi::RecordLayout(function);
  if (layout == nullptr || record == nullptr || !RequestIs(request, static_cast<std::uint32_t>(layout->size))) {
    return kBadRequest;
  }
  const Answer* answer = ActiveScenario().Find(adapterId, function);
  if (answer == nullptr) return kNoAnswer;
  std::memcpy(record, answer->record.data(), answer->record.size());
  return answer->result;
}

}  // namespace

extern "C" {

std::uint32_t WifiGetAdapterList(Request* request, void** list) {
  if (list == nullptr || !RequestIs(request, solvi::kAdapterListSize)) return kBadRequest;
  const solvi::Scenario& scenario = ActiveScenario();
  if (scenario.listResult != 0) return scenario.listResult;
  // The list stays the library's: it lives as long as the process.
  *list = const_cast<std::uint8_t*>(scenario.list.data());
  return 0;
}

std::uint32_t IsAdapterSupported(std::uint8_t* macAddress, std::int32_t* value) {
  if (macAddress == nullptr) return kBadRequest;
  return AnswerInteger(ActiveScenario().FindByMac(macAddress, "IsAdapterSupported"), value);
}

std::uint32_t WifiGetScanList(std::uint32_t adapterId, Request* request, void** list) {
  if (list == nullptr || !RequestIs(request, solvi::kScanListRequestSize)) return kBadRequest;
  const Answer* answer = ActiveScenario().Find(adapterId, "WifiGetScanList");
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

}  // extern "C"

// The exports must have exactly the shapes a caller calls them through.
static_assert(std::is_same_v<decltype(&WifiGetAdapterList), solvi::AdapterListFunction>);
static_assert(std::is_same_v<decltype(&IsAdapterSupported), solvi::SupportFunction>);
static_assert(std::is_same_v<decltype(&WifiGetScanList), solvi::ListFunction>);
static_assert(std::is_same_v<decltype(&GetHwRadioState), solvi::IntegerFunction>);
static_assert(std::is_same_v<decltype(&WifiGetCurrentProfile), solvi::RecordFunction>);
