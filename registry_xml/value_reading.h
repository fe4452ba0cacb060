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

// The same values, read key after key into storage that grows to the
// largest key met and is kept: a walk reads every key's values with one
// reader, and after its first keys a key's values cost no memory of their
// own. Their data stays as read: the walk makes most types' text straight
// in its line.
class ValueReader {
 public:
  explicit ValueReader(platform::CodePages& codePages) : codePages_(codePages), order_(codePages) {}

  struct Value {
    std::u16string name;  // "(Default)" for the unnamed value
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    bool set = true;  // the text is "(value not set)" when not
  };
  // The key's values in the order of ReadValues, valid until the next call.
  struct Values {
    std::span<const Value> values;
    std::span<const std::uint32_t> order;  // indices into `values`

    std::size_t size() const { return order.size(); }
    const Value& operator[](std::size_t at) const { return values[order[at]]; }
  };
  Values Read(platform::Registry& registry, platform::KeyHandle key, const platform::KeyCounts& counts);

  // The value's text, as its record of ReadValues holds it, appended.
  void AppendText(const Value& value, std::u16string& text) const;

 private:
  // The next value of the key, its name and data emptied but their storage
  // kept.
  Value& NextValue();

  platform::CodePages& codePages_;
  ValueOrder order_;
  std::vector<char16_t> name_;
  std::vector<std::uint8_t> data_;
  std::vector<Value> values_;  // the first `used_` are the key's
  std::size_t used_ = 0;
  std::vector<std::u16string_view> names_;
  std::vector<std::uint32_t> sequence_;  // the placeholder first, then the order
};

}  // namespace wifi
