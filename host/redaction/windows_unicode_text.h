// Unicode as Windows knows it: LCMapStringEx, GetStringTypeW, NormalizeString.
#pragma once

#include "host/redaction/unicode_text.h"

namespace ulhost {

class WindowsUnicodeText final : public UnicodeText {
 public:
  std::u16string FoldCase(std::u16string_view text) const override;
  std::string LettersAndDigits(std::u16string_view text) const override;
  std::optional<std::u16string> Normalize(std::u16string_view text, NormalForm form) const override;
};

}  // namespace ulhost
