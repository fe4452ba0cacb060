#include "registry_xml/value_reading.h"

#include <algorithm>
#include <new>

#include "registry_xml/value_format.h"

namespace wifi {

namespace {
constexpr std::uint32_t kStringType = 1;  // REG_SZ
}  // namespace

std::vector<RegistryValueRecord> ReadValues(platform::Registry& registry, platform::CodePages& codePages,
                                            platform::KeyHandle key, const platform::KeyCounts& counts) {
  ValueReader reader(codePages);
  const ValueReader::Values values = reader.Read(registry, key, counts);
  std::vector<RegistryValueRecord> records(values.size());
  for (std::size_t at = 0; at < values.size(); ++at) {
    records[at].name = values[at].name;
    records[at].type = values[at].type;
    reader.AppendText(values[at], records[at].text);
  }
  return records;
}

void ValueReader::AppendText(const Value& value, std::u16string& text) const {
  if (value.set) {
    AppendValueData(codePages_, value.type, value.data, text);
  } else {
    text.append(kValueNotSet);
  }
}

ValueReader::Value& ValueReader::NextValue() {
  if (used_ == values_.size()) values_.emplace_back();
  Value& value = values_[used_++];
  value.name.clear();
  value.data.clear();
  value.set = true;
  return value;
}

ValueReader::Values ValueReader::Read(platform::Registry& registry, platform::KeyHandle key,
                                      const platform::KeyCounts& counts) {
  used_ = 0;
  // One more than the key's longest name and data, for the terminating
  // zero; the buffers may be larger from an earlier key, but the registry
  // is offered only this key's room.
  const std::size_t nameCapacity = std::size_t{counts.longestValueName} + 1;
  const std::size_t dataCapacity = std::size_t{counts.longestValueData} + 1;
  try {
    if (name_.size() < nameCapacity) name_.resize(nameCapacity);
    if (data_.size() < dataCapacity) data_.resize(dataCapacity);
  } catch (const std::bad_alloc&) {
    return {};
  }

  for (std::uint32_t index = 0; index < counts.values; ++index) {
    auto nameLength = static_cast<std::uint32_t>(nameCapacity);
    auto dataLength = static_cast<std::uint32_t>(dataCapacity);
    std::uint32_t type = 0;
    name_[0] = 0;
    data_[0] = 0;
    if (registry.EnumValue(key, index, name_.data(), &nameLength, &type, data_.data(), &dataLength) != 0) {
      continue;  // a value that cannot be read is left out
    }
    Value& value = NextValue();
    value.type = type;
    value.data.assign(data_.data(), data_.data() + std::min<std::size_t>(dataLength, dataCapacity));
    if (nameLength == 0) {
      // The unnamed value is formatted by its type as any other; only one
      // without any data at all is not set.
      value.name = kDefaultValueName;
      value.set = !value.data.empty();
    } else {
      value.name.assign(name_.data(), std::min<std::size_t>(nameLength, nameCapacity - 1));
    }
  }

  const std::size_t count = used_;
  names_.clear();
  for (std::size_t at = 0; at < count; ++at) names_.push_back(values_[at].name);
  const std::span<const std::uint32_t> order = order_.Order(names_);
  sequence_.clear();
  if (std::find(names_.begin(), names_.end(), kDefaultValueName) == names_.end()) {
    Value& placeholder = NextValue();
    placeholder.name = kDefaultValueName;
    placeholder.type = kStringType;
    placeholder.set = false;
    sequence_.push_back(static_cast<std::uint32_t>(count));
  }
  sequence_.insert(sequence_.end(), order.begin(), order.end());
  return Values{std::span(values_.data(), used_), sequence_};
}

}  // namespace wifi
