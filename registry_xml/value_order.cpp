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
#include <vector>

#include "base/ascii_case.h"
#include "base/xml_characters.h"

namespace wifi {

namespace {

// A name's bytes in the ANSI code page, a character outside it as its code
// point above every byte. An ASCII name is its own key, so nearly every name
// costs nothing to key.
struct SortKey {
  std::u16string_view ascii;
  std::u32string other;  // for every other name
  bool isAscii = false;
};
constexpr char32_t kAboveEveryByte = 0x100;

// The text's bytes in the code page when it converts there and back intact.
std::optional<std::string> InCodePage(platform::CodePages& codePages, std::u16string_view text) {
  auto narrow = codePages.WideToAnsi(text);
  if (!narrow) return std::nullopt;
  const auto back = codePages.AnsiToWide(*narrow);
  if (!back || *back != text) return std::nullopt;
  return narrow;
}

// The key units of each character outside ASCII met so far: the names of one
// key share most of theirs, and each asks the code page twice. The code
// pages hold no state from one character to the next, so a name's key is
// the keys of its characters one after the other.
class CharacterKeys {
 public:
  explicit CharacterKeys(platform::CodePages& codePages) : codePages_(codePages) {}

  void Append(std::u32string& key, std::u16string_view character, char32_t point) {
    auto known = std::find_if(known_.begin(), known_.end(), [&](const auto& entry) { return entry.first == point; });
    if (known == known_.end()) {
      std::u32string units;
      if (const auto bytes = InCodePage(codePages_, character)) {
        for (char byte : *bytes) units.push_back(static_cast<unsigned char>(byte));
      } else {
        units.push_back(kAboveEveryByte + point);
      }
      known = known_.insert(known_.end(), {point, std::move(units)});
    }
    key.append(known->second);
  }

 private:
  platform::CodePages& codePages_;
  std::vector<std::pair<char32_t, std::u32string>> known_;
};

SortKey KeyOf(CharacterKeys& characters, std::u16string_view name) {
  SortKey key;
  // Every ANSI code page holds ASCII as itself.
  if (std::all_of(name.begin(), name.end(), [](char16_t unit) { return unit < 0x80; })) {
    key.ascii = name;
    key.isAscii = true;
    return key;
  }
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t start = at;
    const char32_t point = NextCodePoint(name, at);
    if (point < 0x80) {
      key.other.push_back(point);
    } else {
      characters.Append(key.other, name.substr(start, at - start), point);
    }
  }
  return key;
}

int Compare(const SortKey& a, const SortKey& b) {
  const std::u32string_view aOther(a.other), bOther(b.other);
  if (a.isAscii) return b.isAscii ? CompareNoCase(a.ascii, b.ascii) : CompareNoCase(a.ascii, bOther);
  return b.isAscii ? CompareNoCase(aOther, b.ascii) : CompareNoCase(aOther, bOther);
}

// True when the scan would find nothing to exchange in ASCII names: each
// pair is led by "(Default)" or already in order. The registry often gives a
// key's values so, and the order then costs one look at each pair.
bool AlreadyOrdered(const std::vector<RegistryValueRecord>& records) {
  const auto ascii = [](const RegistryValueRecord& record) {
    return std::all_of(record.name.begin(), record.name.end(), [](char16_t unit) { return unit < 0x80; });
  };
  if (!std::all_of(records.begin(), records.end(), ascii)) return false;
  for (std::size_t at = 1; at < records.size(); ++at) {
    const std::u16string_view first = records[at - 1].name, second = records[at].name;
    if (!EqualNoCase(first, kDefaultValueName) && CompareNoCase(first, second) > 0) return false;
  }
  return true;
}

}  // namespace

void OrderValueRecords(std::vector<RegistryValueRecord>& records, platform::CodePages& codePages) {
  if (AlreadyOrdered(records)) return;
  CharacterKeys characters(codePages);
  std::vector<SortKey> keys;
  keys.reserve(records.size());
  for (const RegistryValueRecord& record : records) keys.push_back(KeyOf(characters, record.name));
  const SortKey defaultKey = KeyOf(characters, kDefaultValueName);

  // Each record's group: the number of "(Default)" records before it, or
  // for a name sorting after "(default)", the last group. A "(Default)"
  // record closes its group.
  struct Place {
    std::uint32_t group;
    bool isDefault;
  };
  std::vector<Place> places(records.size());
  std::uint32_t defaults = 0;
  for (std::size_t at = 0; at < records.size(); ++at) {
    const int order = Compare(keys[at], defaultKey);
    places[at] = {order == 0 ? defaults++ : order < 0 ? defaults : UINT32_MAX, order == 0};
  }
  for (Place& place : places) place.group = std::min(place.group, defaults);

  std::vector<std::uint32_t> sequence(records.size());
  for (std::size_t at = 0; at < sequence.size(); ++at) sequence[at] = static_cast<std::uint32_t>(at);
  std::stable_sort(sequence.begin(), sequence.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (places[a].group != places[b].group) return places[a].group < places[b].group;
    if (places[a].isDefault != places[b].isDefault) return places[b].isDefault;
    return Compare(keys[a], keys[b]) < 0;
  });

  std::vector<RegistryValueRecord> ordered;
  ordered.reserve(records.size());
  for (std::uint32_t at : sequence) ordered.push_back(std::move(records[at]));
  records = std::move(ordered);
}

}  // namespace wifi
