#include "host/redaction/windows_unicode_text.h"

#include <windows.h>

#include <vector>

namespace ulhost {
namespace {

const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

std::u16string Lowered(std::u16string_view text) {
  std::u16string out(text.size() + 8, u'\0');
  const int length =
      LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, Wide(text), static_cast<int>(text.size()),
                    reinterpret_cast<wchar_t*>(out.data()), static_cast<int>(out.size()), nullptr, nullptr, 0);
  out.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return out;
}

}  // namespace

std::u16string WindowsUnicodeText::FoldCase(std::u16string_view text) const {
  std::u16string whole = Lowered(text);
  if (whole.size() == text.size()) return whole;
  // A mapping that changed the length: unit by unit, keeping those whose
  // lower case is not one unit.
  std::u16string out(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::u16string one = Lowered(text.substr(i, 1));
    if (one.size() == 1) out[i] = one[0];
  }
  return out;
}

std::string WindowsUnicodeText::LettersAndDigits(std::u16string_view text) const {
  std::vector<WORD> types(text.size());
  std::string out(text.size(), '0');
  if (text.empty() || !GetStringTypeW(CT_CTYPE1, Wide(text), static_cast<int>(text.size()), types.data())) return out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (types[i] & (C1_ALPHA | C1_DIGIT)) out[i] = '1';
  }
  return out;
}

std::optional<std::u16string> WindowsUnicodeText::Normalize(std::u16string_view text, NormalForm form) const {
  if (text.empty()) return std::u16string();
  const NORM_FORM norm = form == NormalForm::Composed ? NormalizationC : NormalizationD;
  int size = NormalizeString(norm, Wide(text), static_cast<int>(text.size()), nullptr, 0);
  // The first answer is an estimate; a second try with the size it asks for.
  for (int attempt = 0; attempt < 3 && size > 0; ++attempt) {
    std::u16string out(static_cast<std::size_t>(size), u'\0');
    const int length =
        NormalizeString(norm, Wide(text), static_cast<int>(text.size()), reinterpret_cast<wchar_t*>(out.data()), size);
    if (length > 0) {
      out.resize(static_cast<std::size_t>(length));
      return out;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
    size = -length;
  }
  return std::nullopt;
}

}  // namespace ulhost
