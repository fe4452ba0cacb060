// The adapter vendor's library: its calling shapes, the request header and
// the adapter list. Functions are looked up by name at each use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/record_view.h"

namespace wifi {

inline constexpr std::uint32_t kAdapterInterfaceCode = 135;

// Crosses into the library: two 32-bit words, nothing compiler-dependent.
struct AdapterApiRequest {
  std::uint32_t interfaceCode = kAdapterInterfaceCode;
  std::uint32_t recordSize = 0;
};
static_assert(sizeof(AdapterApiRequest) == 8);

// The shapes of the library's functions; every one returns 0 on success.
using AdapterListFunction = std::uint32_t (*)(AdapterApiRequest*, void** list);
using SupportFunction = std::uint32_t (*)(std::uint8_t* macAddress, std::int32_t* value);
using IntegerFunction = std::uint32_t (*)(std::uint32_t adapterId, std::int32_t* value);
using RecordFunction = std::uint32_t (*)(std::uint32_t adapterId, AdapterApiRequest*, void* record);
using ListFunction = std::uint32_t (*)(std::uint32_t adapterId, AdapterApiRequest*, void** list);

inline constexpr std::uint32_t kAdapterListRecordSize = 49444;  // 4 + 20 x 2472
inline constexpr std::size_t kAdapterRecordSize = 2472;
inline constexpr std::int32_t kMaxAdapters = 20;

// One adapter record of the list, by byte offset.
class AdapterRecord {
 public:
  explicit AdapterRecord(RecordView bytes) : bytes_(bytes) {}

  const RecordView& bytes() const { return bytes_; }
  std::uint32_t AdapterId() const { return bytes_.U32(0); }
  std::u16string AdapterName() const { return bytes_.Utf16Text(10, 64); }
  std::u16string AdapterDescription() const { return bytes_.Utf16Text(138, 64); }
  std::u16string AdapterClsGuid() const { return bytes_.Utf16Text(266, 64); }
  std::u16string RegistryPath() const { return bytes_.Utf16Text(394, 512); }
  std::u16string PnpId() const { return bytes_.Utf16Text(1418, 512); }
  std::int32_t TavikEnabled() const { return bytes_.I32(2444); }
  std::int32_t AdapterType() const { return bytes_.I32(2448); }
  std::int32_t AdapterProtocol() const { return bytes_.I32(2452); }
  RecordView InstanceId() const { return bytes_.Slice(2456, 16); }

 private:
  RecordView bytes_;
};

// The list the library hands back: a signed count, then the records. The
// request sized it for 20 records, so a larger count is taken as 20 and a
// negative one as 0; and only records that lie wholly in the `readable`
// bytes from the list's start count at all.
class AdapterList {
 public:
  AdapterList(const void* list, std::size_t readable)
      : bytes_(list, readable < kAdapterListRecordSize ? readable : kAdapterListRecordSize) {}

  // The bytes of the list that may be read, the count's included.
  std::size_t size() const { return bytes_.size(); }
  std::int32_t RawCount() const { return bytes_.I32(0); }
  std::int32_t Count() const {
    const std::int32_t count = RawCount();
    const auto whole = static_cast<std::int32_t>(bytes_.size() < 4 ? 0 : (bytes_.size() - 4) / kAdapterRecordSize);
    const std::int32_t limit = whole < kMaxAdapters ? whole : kMaxAdapters;
    return count < 0 ? 0 : (count > limit ? limit : count);
  }
  AdapterRecord Record(std::int32_t index) const {
    return AdapterRecord(bytes_.Slice(4 + static_cast<std::size_t>(index) * kAdapterRecordSize, kAdapterRecordSize));
  }

 private:
  RecordView bytes_;
};

}  // namespace wifi
