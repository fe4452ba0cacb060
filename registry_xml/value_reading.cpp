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
  const ValueReader::Records read = reader.Read(registry, key, counts);
  std::vector<RegistryValueRecord> records;
  records.reserve(read.size());
  for (std::size_t at = 0; at < read.size(); ++at) records.push_back(read[at]);
  return records;
}

RegistryValueRecord& ValueReader::NextRecord() {
  if (used_ == records_.size()) records_.emplace_back();
  RegistryValueRecord& record = records_[used_++];
  record.text.clear();
  return record;
}

ValueReader::Records ValueReader::Read(platform::Registry& registry, platform::KeyHandle key,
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
    const std::span<const std::uint8_t> bytes(data_.data(), std::min<std::size_t>(dataLength, dataCapacity));
    RegistryValueRecord& record = NextRecord();
    record.type = type;
    if (nameLength == 0) {
      // The unnamed value is formatted by its type as any other; only one
      // without any data at all is not set.
      record.name = kDefaultValueName;
      if (bytes.empty()) {
        record.text = kValueNotSet;
      } else {
        AppendValueData(codePages_, type, bytes, record.text);
      }
    } else {
      record.name.assign(name_.data(), std::min<std::size_t>(nameLength, nameCapacity - 1));
      AppendValueData(codePages_, type, bytes, record.text);
    }
  }

  const std::size_t count = used_;
  const std::span<const std::uint32_t> order = order_.Order(std::span(records_.data(), count));
  sequence_.clear();
  const bool hasDefault = std::any_of(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(count),
                                      [](const RegistryValueRecord& r) { return r.name == kDefaultValueName; });
  if (!hasDefault) {
    RegistryValueRecord& placeholder = NextRecord();
    placeholder.name = kDefaultValueName;
    placeholder.text = kValueNotSet;
    placeholder.type = kStringType;
    sequence_.push_back(static_cast<std::uint32_t>(count));
  }
  sequence_.insert(sequence_.end(), order.begin(), order.end());
  return Records{std::span(records_.data(), used_), sequence_};
}

}  // namespace wifi
