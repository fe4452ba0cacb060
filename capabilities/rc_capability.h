// One capability of a provider: its texts, its two flags and its metadata.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "capabilities/rc_capability_meta.h"
#include "capabilities/socket_obj.h"

namespace wifi {

class CRCCapability : public ISocketObj {
 public:
  using Text = std::optional<std::u16string>;  // an absent element is no text
  static constexpr std::uint64_t kHeaderSize = 80;

  CRCCapability() = default;
  CRCCapability(const CRCCapability& other);
  CRCCapability& operator=(const CRCCapability& other);
  ~CRCCapability() override = default;

  // Copy the text with its zero when both fit into `capacity` units and
  // return its length; else (no text, or too long) 0 with `buffer` untouched.
  std::size_t GetName(char16_t* buffer, std::size_t capacity) const;
  std::size_t GetDisplayName(char16_t* buffer, std::size_t capacity) const;
  std::size_t GetValue(char16_t* buffer, std::size_t capacity) const;

  void SetName(const char16_t* text);
  void SetDisplayName(const char16_t* text);
  void SetValue(const char16_t* text);
  void SetDefaultValue(const char16_t* text);
  void SetGroupName(const char16_t* text);
  void SetKey(std::uint32_t number) { Key = number; }
  bool SetVisible(std::int32_t number) { return Visible = number != 0; }
  bool IsVisible() const { return Visible; }

  // The capability's own metadata, or null.
  CRCCapabilityMeta* GetMeta() const { return Meta.get(); }
  // A first metadata is a copy of `meta`; a later one is assigned from it.
  void SetMeta(const CRCCapabilityMeta& meta);

  std::uint64_t GetSize() const override;
  std::uint64_t Serialize(std::uint8_t* buffer, std::uint64_t& remaining) override;
  std::uint64_t Deserialize(const std::uint8_t* image, std::uint64_t size) override;

  std::uint32_t Key = 0;
  std::uint32_t Reserved = 0;  // carried by images only
  bool Visible = true;
  Text Name;
  Text DisplayName;
  Text ReservedText;
  Text Value;
  Text DefaultValue;
  Text GroupName;
  std::unique_ptr<CRCCapabilityMeta> Meta;

 private:
  // The texts in the order of their presence words in the image.
  std::array<Text*, 6> Texts() { return {&Name, &DisplayName, &ReservedText, &Value, &DefaultValue, &GroupName}; }
  std::array<const Text*, 6> Texts() const {
    return {&Name, &DisplayName, &ReservedText, &Value, &DefaultValue, &GroupName};
  }
};

}  // namespace wifi
