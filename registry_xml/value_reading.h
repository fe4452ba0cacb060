// The values of one open key as ordered text records.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/port.h"
#include "registry_xml/registry_value_record.h"
#include "registry_xml/value_order.h"

namespace wifi {

// Names and string data come through the registry's wide interface.
// `counts` are the key's own, as the walk has just queried them. The list
// starts with a "(Default)" placeholder when the key has no unnamed value;
// it is empty when the buffers cannot be had.
std::vector<RegistryValueRecord> ReadValues(platform::Registry& registry, platform::CodePages& codePages,
                                            platform::KeyHandle key, const platform::KeyCounts& counts);

// The same records, read key after key into storage that grows to the
// largest key met and is kept: a walk reads every key's values with one
// reader, and after its first keys a key's values cost no memory of their
// own.
class ValueReader {
 public:
  explicit ValueReader(platform::CodePages& codePages) : codePages_(codePages), order_(codePages) {}

  // The key's records in the order of ReadValues, valid until the next
  // call.
  struct Records {
    std::span<const RegistryValueRecord> records;
    std::span<const std::uint32_t> order;  // indices into `records`

    std::size_t size() const { return order.size(); }
    const RegistryValueRecord& operator[](std::size_t at) const { return records[order[at]]; }
  };
  Records Read(platform::Registry& registry, platform::KeyHandle key, const platform::KeyCounts& counts);

 private:
  // The next record of the key, its texts emptied but their storage kept.
  RegistryValueRecord& NextRecord();

  platform::CodePages& codePages_;
  ValueOrder order_;
  std::vector<char16_t> name_;
  std::vector<std::uint8_t> data_;
  std::vector<RegistryValueRecord> records_;  // the first `used_` are the key's
  std::size_t used_ = 0;
  std::vector<std::uint32_t> sequence_;  // the placeholder first, then the order
};

}  // namespace wifi
