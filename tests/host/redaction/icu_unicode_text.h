// Unicode for the native tests and the fuzzer: ICU's tables, which Windows'
// own follow closely enough for what the redaction asks of them.
#pragma once

#include "host/redaction/unicode_text.h"

namespace ulhost {

class IcuUnicodeText final : public UnicodeText {
 public:
  std::u16string FoldCase(std::u16string_view text) const override;
  std::string LettersAndDigits(std::u16string_view text) const override;
  std::optional<std::u16string> Normalize(std::u16string_view text, NormalForm form) const override;
};

}  // namespace ulhost
