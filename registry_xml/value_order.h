// The order in which a key's values are written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/port.h"
#include "registry_xml/registry_value_record.h"

namespace wifi {

// Ascending by name without regard to ASCII case, except that a value named
// "(Default)" (in any case) never moves towards the end: only the names that
// sort after it pass it, so names sorting before "(" may stay behind it.
// Equal names keep their order.
//
// A name that the ANSI code page can hold sorts by its bytes there, as the
// registry's narrow interface gives them. A name it cannot hold sorts by its
// characters: each that the code page holds by its bytes there, each other
// by its code point, after every byte. So a character outside the code page
// sorts after every character inside it, and such characters sort among
// themselves by code point.
void OrderValueRecords(std::vector<RegistryValueRecord>& records, platform::CodePages& codePages);

// The same order as the indices of the values' names, from storage that a
// walk keeps from key to key.
class ValueOrder {
 public:
  explicit ValueOrder(platform::CodePages& codePages) : codePages_(codePages) {}

  // The indices of `names` in order; valid until the next call.
  std::span<const std::uint32_t> Order(std::span<const std::u16string_view> names);

 private:
  struct Place {
    std::uint32_t group;
    bool isDefault;
  };
  class KeyUnits;

  // Negative, zero or positive as the names' keys compare.
  int Compare(std::u16string_view a, std::u16string_view b);
  // The key units of one character outside ASCII.
  std::u32string_view CharacterKey(std::u16string_view character, char32_t point);
  int CompareNames(std::span<const std::u16string_view> names, std::size_t a, std::size_t b);
  int CompareWithDefault(std::span<const std::u16string_view> names, std::size_t at);
  bool AlreadyOrdered(std::span<const std::u16string_view> names);

  platform::CodePages& codePages_;
  std::vector<bool> ascii_;  // of each name
  std::vector<Place> places_;
  std::vector<std::uint32_t> sequence_;
  // The key units of each character outside ASCII met so far, by code
  // point; an unpaired surrogate by itself.
  std::unordered_map<char32_t, std::u32string> characters_;
};

}  // namespace wifi
