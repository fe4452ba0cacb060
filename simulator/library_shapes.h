// What a caller of the adapter library and the library agree on: the request
// header that comes with every record, the adapter list's size and the
// shapes of the functions. The simulator keeps its own copy, written from
// the library's description and not from the provider's, so that a report
// over the simulator checks the provider's reading of the records.
#pragma once

#include <cstddef>
#include <cstdint>

namespace solvi {

inline constexpr std::uint32_t kInterfaceCode = 135;

// Two 32-bit words: the interface code, then the size of the record the
// caller hands in.
struct Request {
  std::uint32_t interfaceCode;
  std::uint32_t recordSize;
};
static_assert(sizeof(Request) == 8);

inline constexpr std::size_t kMaxAdapters = 20;
inline constexpr std::size_t kAdapterRecordSize = 2472;
// The list's signed count, then room for the most adapters it can hold.
inline constexpr std::uint32_t kAdapterListSize = 4 + kMaxAdapters * kAdapterRecordSize;
static_assert(kAdapterListSize == 49444);
// The scan list is handed out by pointer; its request names the count alone.
inline constexpr std::uint32_t kScanListRequestSize = 4;

// The functions, by the arguments they take; each returns 0 on success.
using AdapterListFunction = std::uint32_t (*)(Request*, void** list);
using SupportFunction = std::uint32_t (*)(std::uint8_t* macAddress, std::int32_t* value);
using IntegerFunction = std::uint32_t (*)(std::uint32_t adapterId, std::int32_t* value);
using RecordFunction = std::uint32_t (*)(std::uint32_t adapterId, Request*, void* record);
using ListFunction = std::uint32_t (*)(std::uint32_t adapterId, Request*, void** list);

}  // namespace solvi
