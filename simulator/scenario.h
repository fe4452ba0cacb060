// What the simulated library answers: the adapter list and, per adapter and
// function, a result code with the value or record that goes with it. Built
// once from a JSON scenario; the functions only copy out of it.
//
// A scenario:
//   { "WifiGetAdapterList": { "result": 0 },
//     "adapters": [ { "AdapterId": 1, "MACAddress": "00:A0:C9:01:02:03", ...,
//                     "functions": { "<function name>": { "result": 0, ... } } } ] }
// Record fields are keyed by the report element they feed (record_layouts.cpp
// lists them); fields left out are zero. Integer functions take "value", the
// scan list "networks" (an array of network records), and, to lie on purpose,
// "count" (the count the list claims instead of the number of networks) and
// "atMappingEnd" (true: the list ends where readable memory ends). Numbers may also be
// texts, "0x80045206". A function an adapter does not list answers
// kNoAnswer. Unknown keys are faults, so that a misspelt field is not
// silently zero.
//
// A library that misbehaves on purpose: any function's entry may say
// "throws": true (the call throws a C++ exception instead of answering), and
// the list's entry takes, besides "result" and "throws",
//   "count": the count the list claims instead of the number of adapters;
//   "atMappingEnd": true, the list (its count and the adapters given, no
//     more) ends where readable memory ends;
//   "rebuilds": true, every call of another function frees the list's
//     memory and builds the list anew elsewhere, as a library that refreshes
//     its list may;
//   "reenters": a number N or "always", the first N calls (or every call)
//     ask the loaded WiFiProvider.dll for a report from inside the call;
//     SimulatorNestedReport gives what they got.
//
// Values that change from call to call: an entry with "steps", an array of
// entries each laid over the rest of it, answers its n-th call with step n,
// round and round:
//   "GetAssociationStatus": { "result": 0, "value": 1, "steps": [ {}, {}, { "value": 0 } ] }
// Each function of each adapter counts its own calls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/mapping_end.h"

namespace solvi {

// Codes of the simulator's own, for calls no scenario entry answers.
inline constexpr std::uint32_t kNoAnswer = 0x80045201;    // adapter or function not in the scenario
inline constexpr std::uint32_t kBadRequest = 0x80045202;  // request header or output address wrong

struct Answer {
  std::uint32_t result = 0;
  bool throws = false;
  std::int32_t value = 0;                              // the integer-returning functions
  std::vector<std::uint8_t> record;                    // the record, or the scan list's image
  std::shared_ptr<const MappingEndCopy> atMappingEnd;  // the list handed out instead, when set
};

// One answer, or the steps of a scripted one. The provider calls on one
// thread, so the count needs no lock.
struct Script {
  std::vector<Answer> steps;
  mutable std::size_t calls = 0;

  const Answer& Next() const { return steps[calls++ % steps.size()]; }
};

struct SimulatedAdapter {
  std::uint32_t id = 0;
  std::array<std::uint8_t, 6> mac{};
  std::map<std::string, Script, std::less<>> answers;  // by function name
};

inline constexpr std::uint32_t kReentersAlways = 0xFFFFFFFF;

struct ListAnswer {
  std::uint32_t result = 0;
  bool throws = false;
  bool atMappingEnd = false;
  bool rebuilds = false;
  std::uint32_t reenters = 0;  // how many calls re-enter; kReentersAlways: all
};

struct Scenario {
  ListAnswer listAnswer;
  std::vector<std::uint8_t> list;  // the count, then up to 20 adapter records
  std::size_t listedBytes = 0;     // the count and the adapters the scenario gives
  std::vector<SimulatedAdapter> adapters;

  // The answer to this call; a scripted function moves on to its next step.
  const Answer* Find(std::uint32_t adapterId, std::string_view function) const;
  const Answer* FindByMac(const std::uint8_t* mac, std::string_view function) const;
};

// Throws std::exception with a message naming the fault when the text is not
// a valid scenario.
Scenario ParseScenario(std::string_view json);

// The scenario file named by SOLVIAPI_SCENARIO, else the built-in one; read
// at the first call. A faulty file leaves every function failing.
const Scenario& ActiveScenario();

extern const std::string_view kDefaultScenario;

// Appends the function's name, one line per call, to the file
// SOLVIAPI_CALL_LOG names, when it names one: a test counts the calls a
// host made.
void LogCall(std::string_view function);

}  // namespace solvi
