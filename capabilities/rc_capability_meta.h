// A capability's metadata: what its value means and where it acts (a
// registry value, a pair of command lines, another capability).
#pragma once

#include <array>
#include <cstdint>

namespace wifi {

class CRCCapabilityMeta {
 public:
  static constexpr std::size_t kTextCapacity = 260;  // 259 characters and the zero
  static constexpr std::uint64_t kImageSize = 48;
  using Text = std::array<char16_t, kTextCapacity>;

  CRCCapabilityMeta() = default;
  CRCCapabilityMeta(const CRCCapabilityMeta& other);
  // Takes DataType, Reference, HasRange and DependentTag always, Min and Max
  // only from a source of DataType 2 and RefPath only from one whose
  // Reference is 1 or 2; the rest keeps this object's own values.
  CRCCapabilityMeta& operator=(const CRCCapabilityMeta& other);
  virtual ~CRCCapabilityMeta() = default;

  virtual std::uint64_t GetSize() const;
  virtual std::uint64_t Serialize(std::uint8_t* buffer, std::uint64_t& remaining);
  // The image refers to the writer's texts by address, so it can be read back
  // only in the writing process while the written object lives.
  virtual std::uint64_t Deserialize(const std::uint8_t* source, std::uint64_t size);

  std::int32_t DataType = 0;
  std::int32_t Reference = 0;
  Text RefPath{};
  Text DependentTag{};
  bool HasRange = false;
  std::int32_t Min = 0;
  std::int32_t Max = 0;
};

}  // namespace wifi
