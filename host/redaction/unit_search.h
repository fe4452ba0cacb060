// Which units of a stretch of text are of a kind: what the rules ask of
// every text they search, many units at a time.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace ulhost {

// Sixty-four units of a text, from `at`, asked what they are all at once:
// bit i of a mask tells of text[at + i]. The rules ask only of ASCII units,
// so each unit is held as a byte: one past Latin-1 as 0xFF or 0 (a unit from
// 0x8000 up counts as negative), units past the text's end as 0, as At()
// reads them; no ASCII character but NUL is either.
class UnitBlock {
 public:
  static constexpr std::size_t kUnits = 64;

  UnitBlock(std::u16string_view text, std::size_t at) : units_(text.data() + at) {
    // Filled only at the text's end: blocks are made for every few units.
    if (at + kUnits > text.size()) {
      const std::size_t left = text.size() - at;
      std::memcpy(tail_, units_, left * sizeof(char16_t));
      std::memset(tail_ + left, 0, (kUnits - left) * sizeof(char16_t));
      units_ = tail_;
    }
    for (std::size_t k = 0; k < 4; ++k) bytes_[k] = _mm_packus_epi16(Load(2 * k), Load(2 * k + 1));
  }
  UnitBlock(const UnitBlock&) = delete;
  UnitBlock& operator=(const UnitBlock&) = delete;

  // The units past ASCII.
  std::uint64_t Wide() const {
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // A unit's bits from the eighth up, saturated into a byte.
      const __m128i high = _mm_packus_epi16(_mm_srli_epi16(Load(2 * k), 7), _mm_srli_epi16(Load(2 * k + 1), 7));
      const auto ascii = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())));
      mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(~ascii)) << (16 * k);
    }
    return mask;
  }

  // The units that are `c`, an ASCII character but NUL.
  std::uint64_t Equal(char c) const {
    return Mask([&](__m128i b) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(c)); });
  }
  // The units from `low` to `high`, ASCII characters.
  std::uint64_t Between(char low, char high) const {
    return Mask([&](__m128i b) { return InRange(b, low, high); });
  }
  // The hex digits, either case.
  std::uint64_t Hex() const {
    return Mask([](__m128i b) {
      return _mm_or_si128(InRange(b, '0', '9'), InRange(_mm_or_si128(b, _mm_set1_epi8(0x20)), 'a', 'f'));
    });
  }
  // The units that are the ASCII letter `lower` in either case.
  std::uint64_t EqualIgnoringCase(char lower) const {
    return Mask([&](__m128i b) { return _mm_cmpeq_epi8(_mm_or_si128(b, _mm_set1_epi8(0x20)), _mm_set1_epi8(lower)); });
  }
  // The units that are any of `chars`, ASCII characters but NUL.
  std::uint64_t AnyOf(std::string_view chars) const {
    return Mask([&](__m128i b) { return AnyIn(b, chars); });
  }
  // The same for ASCII letters, given small, in either case.
  std::uint64_t AnyOfIgnoringCase(std::string_view lower) const {
    return Mask([&](__m128i b) { return AnyIn(_mm_or_si128(b, _mm_set1_epi8(0x20)), lower); });
  }
  // The ASCII letters.
  std::uint64_t Letters() const {
    return Mask([](__m128i b) { return InRange(_mm_or_si128(b, _mm_set1_epi8(0x20)), 'a', 'z'); });
  }

 private:
  static __m128i InRange(__m128i b, char low, char high) {
    // Unsigned: b - low, saturated past high - low, is 0 exactly in range.
    const __m128i above =
        _mm_subs_epu8(_mm_sub_epi8(b, _mm_set1_epi8(low)), _mm_set1_epi8(static_cast<char>(high - low)));
    return _mm_cmpeq_epi8(above, _mm_setzero_si128());
  }
  static __m128i AnyIn(__m128i b, std::string_view chars) {
    __m128i any = _mm_setzero_si128();
    for (const char c : chars) any = _mm_or_si128(any, _mm_cmpeq_epi8(b, _mm_set1_epi8(c)));
    return any;
  }
  __m128i Load(std::size_t eighth) const {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units_ + 8 * eighth));
  }
  template <typename Test>
  std::uint64_t Mask(Test test) const {
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < 4; ++k)
      mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(test(bytes_[k])))) << (16 * k);
    return mask;
  }

  const char16_t* units_;
  char16_t tail_[kUnits];
  __m128i bytes_[4];
};

// Calls visit(at) for each unit that openings(block, base) marks in the
// first kStride units of the block at `base`, in text order, but for those
// before where the last visit said the search goes on. The block's other
// units are what the marks may look ahead at.
inline constexpr std::size_t kStride = 48;
template <typename Openings, typename Visit>
void ForEachOpening(std::u16string_view text, Openings openings, Visit visit) {
  constexpr std::uint64_t kStrideMask = (std::uint64_t{1} << kStride) - 1;
  std::size_t resume = 0;
  for (std::size_t base = 0; base < text.size(); base += kStride) {
    for (std::uint64_t marks = openings(UnitBlock(text, base), base) & kStrideMask; marks != 0; marks &= marks - 1) {
      const std::size_t at = base + static_cast<std::size_t>(__builtin_ctzll(marks));
      if (at >= resume) resume = visit(at);
    }
  }
}

}  // namespace ulhost
