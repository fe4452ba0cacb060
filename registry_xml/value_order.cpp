// The order is the fixed point of an exchange scan over adjacent pairs that
// never exchanges a pair led by "(Default)". In that scan a "(Default)"
// record moves only towards the front and only over names sorting after it,
// and a name sorting before it never passes it. So the "(Default)" records
// keep their order and cut the list into groups: each name sorting before
// "(default)" stays in its group, every name sorting after it ends up in the
// last group, and each group ends up sorted with equal names in their old
// order. Building that directly takes O(n log n) instead of the scan's cubic
// time.
#include "registry_xml/value_order.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/ascii_case.h"
#include "base/xml_characters.h"

namespace wifi {

namespace {

constexpr char32_t kAboveEveryByte = 0x100;

bool IsAscii(std::u16string_view name) {
  return std::all_of(name.begin(), name.end(), [](char16_t unit) { return unit < 0x80; });
}

// The text's bytes in the code page when it converts there and back intact.
std::optional<std::string> InCodePage(platform::CodePages& codePages, std::u16string_view text) {
  auto narrow = codePages.WideToAnsi(text);
  if (!narrow) return std::nullopt;
  const auto back = codePages.AnsiToWide(*narrow);
  if (!back || *back != text) return std::nullopt;
  return narrow;
}

int Compare(const ValueOrder::SortKey& a, const ValueOrder::SortKey& b) {
  const std::u32string_view aOther(a.other), bOther(b.other);
  if (a.isAscii) return b.isAscii ? CompareNoCase(a.ascii, b.ascii) : CompareNoCase(a.ascii, bOther);
  return b.isAscii ? CompareNoCase(aOther, b.ascii) : CompareNoCase(aOther, bOther);
}

}  // namespace

ValueOrder::ValueOrder(platform::CodePages& codePages) : codePages_(codePages) {
  defaultKey_.ascii = kDefaultValueName;
  defaultKey_.isAscii = true;
}

// The code pages hold no state from one character to the next, so a name's
// key is the keys of its characters one after the other; each character
// outside ASCII asks the code page once in a walk.
void ValueOrder::AppendCharacterKey(std::u32string& key, std::u16string_view character, char32_t point) {
  auto known = characters_.find(point);
  if (known == characters_.end()) {
    std::u32string units;
    if (const auto bytes = InCodePage(codePages_, character)) {
      for (char byte : *bytes) units.push_back(static_cast<unsigned char>(byte));
    } else {
      units.push_back(kAboveEveryByte + point);
    }
    known = characters_.emplace(point, std::move(units)).first;
  }
  key.append(known->second);
}

void ValueOrder::SetKey(SortKey& key, std::u16string_view name) {
  key.other.clear();
  // Every ANSI code page holds ASCII as itself.
  key.isAscii = IsAscii(name);
  if (key.isAscii) {
    key.ascii = name;
    return;
  }
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t start = at;
    const char32_t point = NextCodePoint(name, at);
    if (point < 0x80) {
      key.other.push_back(point);
    } else {
      AppendCharacterKey(key.other, name.substr(start, at - start), point);
    }
  }
}

std::span<const std::uint32_t> ValueOrder::Order(std::span<const RegistryValueRecord> records) {
  const std::size_t count = records.size();
  if (keys_.size() < count) keys_.resize(count);
  sequence_.resize(count);
  for (std::size_t at = 0; at < count; ++at) {
    SetKey(keys_[at], records[at].name);
    sequence_[at] = static_cast<std::uint32_t>(at);
  }
  if (AlreadyOrdered(count)) return sequence_;

  // Each record's group: the number of "(Default)" records before it, or
  // for a name sorting after "(default)", the last group. A "(Default)"
  // record closes its group.
  places_.resize(count);
  std::uint32_t defaults = 0;
  for (std::size_t at = 0; at < count; ++at) {
    const int order = Compare(keys_[at], defaultKey_);
    places_[at] = {order == 0 ? defaults++ : order < 0 ? defaults : UINT32_MAX, order == 0};
  }
  for (Place& place : places_) place.group = std::min(place.group, defaults);
  // Equal names keep their order by their places, which spares the
  // temporary storage of a stable sort.
  std::sort(sequence_.begin(), sequence_.end(), [this](std::uint32_t a, std::uint32_t b) {
    if (places_[a].group != places_[b].group) return places_[a].group < places_[b].group;
    if (places_[a].isDefault != places_[b].isDefault) return places_[b].isDefault;
    const int order = Compare(keys_[a], keys_[b]);
    return order != 0 ? order < 0 : a < b;
  });
  return sequence_;
}

// True when the scan would find nothing to exchange: each pair is led by
// "(Default)" or already in order. The registry often gives a key's values
// so, and the order then costs one look at each pair.
bool ValueOrder::AlreadyOrdered(std::size_t count) const {
  for (std::size_t at = 1; at < count; ++at) {
    if (Compare(keys_[at - 1], defaultKey_) != 0 && Compare(keys_[at - 1], keys_[at]) > 0) return false;
  }
  return true;
}

void OrderValueRecords(std::vector<RegistryValueRecord>& records, platform::CodePages& codePages) {
  ValueOrder order(codePages);
  std::vector<RegistryValueRecord> ordered;
  ordered.reserve(records.size());
  for (std::uint32_t at : order.Order(records)) ordered.push_back(std::move(records[at]));
  records = std::move(ordered);
}

}  // namespace wifi
