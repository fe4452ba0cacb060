// Reports from the provider, each with as many GenerateReport calls as its
// length rule needs, into one buffer kept from report to report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/session/provider_library.h"

namespace ulhost {

struct CollectedReport {
  std::u16string text;
  int calls = 0;
};

// The first buffer holds at least this many characters and a terminating
// zero (8 MiB): room for any ordinary report in one call, twenty adapters
// that each see 256 networks included. Only the pages a report fills are
// ever touched.
inline constexpr std::uint64_t kFirstReportRoom = std::uint64_t{4} << 20;

class ReportBuffer {
 public:
  // Room for the larger of the configuration's estimate (none when 0 or
  // less) and kFirstReportRoom.
  explicit ReportBuffer(std::int64_t estimatedCharacters);

  // A result of 1 grows the buffer to the length asked for plus one, and it
  // stays that large for the reports after.
  CollectedReport Collect(const ProviderLibrary& provider);

 private:
  void Allocate(std::uint64_t characters);

  std::unique_ptr<char16_t[]> units_;
  std::size_t capacity_ = 0;  // with the terminating zero
};

}  // namespace ulhost
