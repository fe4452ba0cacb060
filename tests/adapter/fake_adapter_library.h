// The adapter library as native functions answering from one shared table,
// installed into the fake port as "SolviApi.dll". Each call is recorded with
// the request it carried.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/adapter_api.h"
#include "tests/doubles/fake_port.h"

namespace wifi::testing {

struct FakeAnswer {
  std::uint32_t result = 0;
  std::int32_t value = 0;            // what an integer function writes
  std::vector<std::uint8_t> record;  // what a record function copies out (at most the request's size)
  bool throws = false;               // the call throws instead of answering
};

struct FakeCall {
  std::string function;
  std::uint32_t adapterId = 0;
  AdapterApiRequest request{};    // zero for functions without one
  std::int32_t valueIn = 0;       // the integer as the caller handed it over
  bool recordWasZero = false;     // the caller's record held only zeros
  std::vector<std::uint8_t> mac;  // what IsAdapterSupported was given
  const void* macAddress = nullptr;
};

class FakeAdapterLibrary {
 public:
  // Every function of the library, the adapter list first.
  static const std::vector<std::string>& AllFunctions();

  // Registers the named functions (a missing one is not found by name).
  void Install(FakeLibraries& libraries, const std::vector<std::string>& functions = AllFunctions());

  std::map<std::string, FakeAnswer, std::less<>> answers;  // an unlisted function answers 0 with no data
  std::vector<std::uint8_t> adapterList = std::vector<std::uint8_t>(kAdapterListRecordSize);
  std::vector<std::uint8_t> scanList;  // handed out by WifiGetScanList; empty: a null list
  std::vector<FakeCall> calls;
  // Off for the fuzzer, which reads no calls and would only pay for them.
  bool recordCalls = true;

  const FakeAnswer& AnswerFor(std::string_view function) const;
};

// The one table the native functions answer from; tests reset it.
FakeAdapterLibrary& fakeAdapterLibrary();

// Writes a foreign record field by field, little-endian, as the library
// lays it out.
class RecordBuilder {
 public:
  explicit RecordBuilder(std::size_t size) : bytes_(size) {}
  RecordBuilder& U8(std::size_t offset, std::uint8_t value);
  RecordBuilder& U16(std::size_t offset, std::uint16_t value);
  RecordBuilder& U32(std::size_t offset, std::uint32_t value);
  RecordBuilder& Bytes(std::size_t offset, std::initializer_list<std::uint8_t> values);
  RecordBuilder& Utf16(std::size_t offset, std::u16string_view text);
  RecordBuilder& Narrow(std::size_t offset, std::string_view text);
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// An adapter list of the given records, with `count` claimed.
std::vector<std::uint8_t> AdapterListOf(std::int32_t count, const std::vector<std::vector<std::uint8_t>>& records);

}  // namespace wifi::testing
