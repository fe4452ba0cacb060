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
#include "base/code_points.h"

namespace wifi {

namespace {

constexpr char32_t kAboveEveryByte = 0x100;
constexpr char32_t kEnd = 0xFFFFFFFF;  // after a name's last key unit
constexpr std::size_t kShortList = 32;

// The text's bytes in the code page when it converts there and back intact.
std::optional<std::string> InCodePage(platform::CodePages& codePages, std::u16string_view text) {
  auto narrow = codePages.WideToAnsi(text);
  if (!narrow) return std::nullopt;
  const auto back = codePages.AnsiToWide(*narrow);
  if (!back || *back != text) return std::nullopt;
  return narrow;
}

constexpr char32_t Folded(char32_t unit) { return unit >= 'A' && unit <= 'Z' ? unit - 'A' + 'a' : unit; }

}  // namespace

// A name's key, a unit at a time: an ASCII character is its own unit, the
// code pages hold no state from one character to the next, so a name's key
// is the keys of its characters one after the other, and each character
// outside ASCII asks the code page once in a walk.
class ValueOrder::KeyUnits {
 public:
  KeyUnits(ValueOrder& order, std::u16string_view name, std::size_t at) : order_(order), name_(name), at_(at) {}

  char32_t Next() {
    while (pending_.empty()) {
      if (at_ == name_.size()) return kEnd;
      const std::size_t start = at_;
      const char32_t point = NextCodePoint(name_, at_);
      if (point < 0x80) return point;
      pending_ = order_.CharacterKey(name_.substr(start, at_ - start), point);
    }
    const char32_t unit = pending_.front();
    pending_.remove_prefix(1);
    return unit;
  }

 private:
  ValueOrder& order_;
  std::u16string_view name_;
  std::size_t at_;
  std::u32string_view pending_;
};

std::u32string_view ValueOrder::CharacterKey(std::u16string_view character, char32_t point) {
  // An unpaired surrogate is read as U+FFFD but converts as itself.
  const char32_t id = character.size() == 1 ? character[0] : point;
  auto known = characters_.find(id);
  if (known == characters_.end()) {
    std::u32string units;
    if (const auto bytes = InCodePage(codePages_, character)) {
      for (char byte : *bytes) units.push_back(static_cast<unsigned char>(byte));
    } else {
      units.push_back(kAboveEveryByte + point);
    }
    known = characters_.emplace(id, std::move(units)).first;
  }
  return known->second;
}

int ValueOrder::Compare(std::u16string_view a, std::u16string_view b) {
  // Equal units make equal key units, so the names' common start needs no
  // look-up; it ends before a high surrogate, whose pairing the next unit
  // decides.
  std::size_t common = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin()).first -
      a.begin());
  if (common > 0 && IsHighSurrogate(a[common - 1])) --common;
  // Two ASCII characters where the names part are their own key units, and
  // decide unless they differ only in case.
  if (common < a.size() && common < b.size() && a[common] < 0x80 && b[common] < 0x80) {
    const char32_t aUnit = Folded(a[common]), bUnit = Folded(b[common]);
    if (aUnit != bUnit) return aUnit < bUnit ? -1 : 1;
  }
  KeyUnits aUnits(*this, a, common), bUnits(*this, b, common);
  while (true) {
    const char32_t aUnit = aUnits.Next(), bUnit = bUnits.Next();
    if (aUnit == kEnd || bUnit == kEnd) return aUnit == bUnit ? 0 : aUnit == kEnd ? -1 : 1;
    if (Folded(aUnit) != Folded(bUnit)) return Folded(aUnit) < Folded(bUnit) ? -1 : 1;
  }
}

// An ASCII name is its own key, so two of them compare as they stand.
int ValueOrder::CompareNames(std::span<const std::u16string_view> names, std::size_t a, std::size_t b) {
  return ascii_[a] && ascii_[b] ? CompareNoCase(names[a], names[b]) : Compare(names[a], names[b]);
}

int ValueOrder::CompareWithDefault(std::span<const std::u16string_view> names, std::size_t at) {
  return ascii_[at] ? CompareNoCase(names[at], kDefaultValueName) : Compare(names[at], kDefaultValueName);
}

std::span<const std::uint32_t> ValueOrder::Order(std::span<const std::u16string_view> names) {
  const std::size_t count = names.size();
  sequence_.resize(count);
  ascii_.resize(count);
  for (std::size_t at = 0; at < count; ++at) {
    sequence_[at] = static_cast<std::uint32_t>(at);
    ascii_[at] = std::all_of(names[at].begin(), names[at].end(), [](char16_t unit) { return unit < 0x80; });
  }
  if (AlreadyOrdered(names)) return sequence_;

  // Each name's group: the number of "(Default)" names before it, or
  // for a name sorting after "(default)", the last group. A "(Default)"
  // name closes its group.
  places_.resize(count);
  std::uint32_t defaults = 0;
  for (std::size_t at = 0; at < count; ++at) {
    const int order = CompareWithDefault(names, at);
    places_[at] = {order == 0 ? defaults++ : order < 0 ? defaults : UINT32_MAX, order == 0};
  }
  for (Place& place : places_) place.group = std::min(place.group, defaults);
  // Equal names keep their order by their places. A short list, as nearly
  // every key's is, sorts so without the temporary storage of a stable
  // sort, which takes fewer comparisons on a long one.
  const auto before = [this, names](std::uint32_t a, std::uint32_t b) {
    if (places_[a].group != places_[b].group) return places_[a].group < places_[b].group;
    if (places_[a].isDefault != places_[b].isDefault) return places_[b].isDefault;
    const int order = CompareNames(names, a, b);
    return order != 0 ? order < 0 : a < b;
  };
  if (count <= kShortList) {
    std::sort(sequence_.begin(), sequence_.end(), before);
  } else {
    std::stable_sort(sequence_.begin(), sequence_.end(), before);
  }
  return sequence_;
}

// True when the scan would find nothing to exchange: each pair is led by
// "(Default)" or already in order. The registry often gives a key's values
// so, and the order then costs one look at each pair.
bool ValueOrder::AlreadyOrdered(std::span<const std::u16string_view> names) {
  for (std::size_t at = 1; at < names.size(); ++at) {
    if (CompareWithDefault(names, at - 1) != 0 && CompareNames(names, at - 1, at) > 0) return false;
  }
  return true;
}

void OrderValueRecords(std::vector<RegistryValueRecord>& records, platform::CodePages& codePages) {
  ValueOrder order(codePages);
  std::vector<std::u16string_view> names;
  names.reserve(records.size());
  for (const RegistryValueRecord& record : records) names.push_back(record.name);
  std::vector<RegistryValueRecord> ordered;
  ordered.reserve(records.size());
  for (std::uint32_t at : order.Order(names)) ordered.push_back(std::move(records[at]));
  records = std::move(ordered);
}

}  // namespace wifi
