// The host's callback object and the record handed to it. Both cross into
// the host, so their layout is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wifi {

enum NotificationKind : std::uint32_t {
  kProgress = 1,
  kReportStarted = 2,
};

struct ProviderNotification {
  std::uint32_t kind;
  std::uint32_t padding;
  const char16_t* data;  // zero-terminated, freed once Notify returns
  std::uint64_t size;    // bytes of data, terminating zero included
};
static_assert(offsetof(ProviderNotification, kind) == 0);
static_assert(offsetof(ProviderNotification, data) == 8);
static_assert(offsetof(ProviderNotification, size) == 16);
static_assert(sizeof(ProviderNotification) == 24);

// Only the first virtual operation is ever called; the host's object may
// have more, and is never released by the provider.
class IProviderCallback {
 public:
  virtual std::uint32_t Notify(ProviderNotification* notification) = 0;

 protected:
  ~IProviderCallback() = default;
};

}  // namespace wifi
