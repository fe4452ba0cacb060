// One provider of a configuration: its settings and its capabilities.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "capabilities/rc_capabilities.h"
#include "capabilities/socket_obj.h"

namespace wifi {

class CRCProvider : public ISocketObj {
 public:
  static constexpr std::uint64_t kHeaderSize = 3128;

  CRCProvider() = default;
  CRCProvider(const CRCProvider& other);
  CRCProvider& operator=(const CRCProvider&) = delete;
  ~CRCProvider() override = default;

  std::uint64_t GetSize() const override;
  std::uint64_t Serialize(std::uint8_t* buffer, std::uint64_t& remaining) override;
  std::uint64_t Deserialize(const std::uint8_t* image, std::uint64_t size) override;

  std::array<char16_t, 260> Dll{};    // the "DLL" element
  std::array<char16_t, 1024> Name{};  // a "Name" outside any capability
  std::int32_t Key = 0;
  std::int64_t EstimatedReportSize = 0;
  std::int32_t InitialWait = 2000;
  std::array<char16_t, 260> DisplayName{};
  std::unique_ptr<CRCCapabilities> Capabilities;
};

}  // namespace wifi
