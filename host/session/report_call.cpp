#include "host/session/report_call.h"

#include <algorithm>
#include <vector>

#include "host/common/host_error.h"

namespace ulhost {
namespace {

// Each call rebuilds the report, which may grow a little between calls; a
// provider that keeps asking for more is broken, not slow.
constexpr int kMaxCalls = 8;
// Half a gigabyte of UTF-16: beyond it a length can only be garbage.
constexpr std::uint64_t kMaxCharacters = std::uint64_t{1} << 28;

}  // namespace

CollectedReport CollectReport(const ProviderLibrary& provider, std::uint64_t estimatedCharacters) {
  std::vector<char16_t> buffer(static_cast<std::size_t>(std::min(estimatedCharacters, kMaxCharacters) + 1));
  for (int call = 1; call <= kMaxCalls; ++call) {
    std::uint64_t length = buffer.size();
    const std::uint32_t result = provider.GenerateReport(0, buffer.data(), &length);
    if (result == 0) {
      // Trust the terminating zero over the length, and never read past the buffer.
      std::size_t end = 0;
      while (end + 1 < buffer.size() && buffer[end] != u'\0') ++end;
      return {std::u16string(buffer.data(), end), call};
    }
    if (result != 1) {
      throw Failure("GenerateReport returned " + std::to_string(result));
    }
    if (length >= kMaxCharacters || length + 1 <= buffer.size()) {
      throw Failure("GenerateReport asked for a buffer of " + std::to_string(length) + " characters while it had " +
                    std::to_string(buffer.size()));
    }
    buffer.assign(static_cast<std::size_t>(length + 1), u'\0');
  }
  throw Failure("GenerateReport still asked for a larger buffer after " + std::to_string(kMaxCalls) + " calls");
}

}  // namespace ulhost
