#include "host/session/report_call.h"

#include <algorithm>

#include "host/common/host_error.h"

namespace ulhost {
namespace {

// Each call rebuilds the report, which may grow a little between calls; a
// provider that keeps asking for more is broken, not slow.
constexpr int kMaxCalls = 8;
// Half a gigabyte of UTF-16: beyond it a length can only be garbage.
constexpr std::uint64_t kMaxCharacters = std::uint64_t{1} << 28;

}  // namespace

ReportBuffer::ReportBuffer(std::int64_t estimatedCharacters) {
  const std::uint64_t estimate = estimatedCharacters > 0 ? static_cast<std::uint64_t>(estimatedCharacters) : 0;
  Allocate(std::min(std::max(estimate, kFirstReportRoom), kMaxCharacters));
}

// Not zeroed: what the provider leaves unwritten is never read, and pages
// nobody writes are never touched.
void ReportBuffer::Allocate(std::uint64_t characters) {
  capacity_ = static_cast<std::size_t>(characters + 1);
  units_ = std::make_unique_for_overwrite<char16_t[]>(capacity_);
}

CollectedReport ReportBuffer::Collect(const ProviderLibrary& provider) {
  for (int call = 1; call <= kMaxCalls; ++call) {
    std::uint64_t length = capacity_;
    const std::uint32_t result = provider.GenerateReport(0, units_.get(), &length);
    if (result == 0) {
      // The report is what the provider wrote: up to the length it gives, or
      // to an earlier terminating zero, and never past the buffer.
      const std::size_t written = static_cast<std::size_t>(std::min<std::uint64_t>(length, capacity_ - 1));
      const char16_t* begin = units_.get();
      return {std::u16string(begin, std::find(begin, begin + written, u'\0')), call};
    }
    if (result != 1) {
      throw Failure("GenerateReport returned " + std::to_string(result));
    }
    if (length >= kMaxCharacters || length + 1 <= capacity_) {
      throw Failure("GenerateReport asked for a buffer of " + std::to_string(length) + " characters while it had " +
                    std::to_string(capacity_));
    }
    Allocate(length);
  }
  throw Failure("GenerateReport still asked for a larger buffer after " + std::to_string(kMaxCalls) + " calls");
}

}  // namespace ulhost
