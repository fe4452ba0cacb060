/*
 * Folds, classifies and normalizes UTF-16 text with ICU, the first two unit by unit so that their
 * results keep the text's offsets.
 */
#include "tests/host/redaction/icu_unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

namespace ulhost {

std::u16string IcuUnicodeText::FoldCase(std::u16string_view text) const {
  std::u16string out(text);
  for (char16_t& unit : out) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    const UChar32 folded = u_foldCase(unit, U_FOLD_CASE_DEFAULT);
    // A fold that needs more than one unit is dropped, since the length must not change.
    if (folded <= 0xFFFF) unit = static_cast<char16_t>(folded);
  }
  return out;
}

std::string IcuUnicodeText::LettersAndDigits(std::u16string_view text) const {
  std::string out(text.size(), '0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A surrogate half is not alphanumeric, so a letter beyond U+FFFF gives "00".
    if (u_isalnum(text[i])) out[i] = '1';
  }
  return out;
}

std::optional<std::u16string> IcuUnicodeText::Normalize(std::u16string_view text, NormalForm form) const {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* normalizer =
      form == NormalForm::Composed ? unorm2_getNFCInstance(&status) : unorm2_getNFDInstance(&status);
  if (U_FAILURE(status)) return std::nullopt;
  // Five units get room for 28; a longer result sets a failing status and returns nullopt.
  std::u16string out(text.size() * 4 + 8, u'\0');
  const int32_t length = unorm2_normalize(normalizer, text.data(), static_cast<int32_t>(text.size()), out.data(),
                                          static_cast<int32_t>(out.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace ulhost
