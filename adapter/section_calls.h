// How a section reaches the adapter library: the adapter it reports on, and
// calls of the library's functions looked up by name at each use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "adapter/adapter_api.h"
#include "adapter/adapter_context.h"

namespace wifi {

class ReportStream;

// The context's adapter list, as far as it lies in readable memory.
AdapterList ReadableAdapterList(const AdapterContext& context);

// The adapter at `context.current`, or nothing when a section must stay
// silent: no library, no list, or a list without records.
std::optional<AdapterRecord> ReportedAdapter(const AdapterContext& context);

// A record's field, written as the element of that name.
struct RecordField {
  const char16_t* element;
  std::size_t offset;
};

struct IntegerResult {
  std::uint32_t result;
  std::int32_t value;
};

// Calls an integer function with `value` as the integer's start; nothing
// when the library lacks it.
std::optional<IntegerResult> CallInteger(const AdapterContext& context, const AdapterRecord& adapter,
                                         const char* function, std::int32_t value = 0);

struct RecordResult {
  std::uint32_t result;
  std::vector<std::uint8_t> bytes;
  RecordView record() const { return RecordView(bytes.data(), bytes.size()); }
};

// Calls a request-taking function with a zero-filled record of `size` bytes;
// nothing when the library lacks it.
std::optional<RecordResult> CallRecord(const AdapterContext& context, const AdapterRecord& adapter,
                                       const char* function, std::size_t size);

// True for result 0; otherwise writes the empty error element in place of
// the elements the call would have supplied.
bool Succeeded(std::uint32_t result, ReportStream& report);

// The record a section writes from: nothing when the adapter or the function
// is missing, or when the call failed and left the error element instead.
std::optional<RecordResult> SucceededRecord(const AdapterContext& context, ReportStream& report, const char* function,
                                            std::size_t size);

}  // namespace wifi
