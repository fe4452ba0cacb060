// What the redaction asks of Unicode: case folding, the two normal forms and
// which characters are letters or digits. Windows answers from its own
// tables; the tests bring another implementation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulhost {

enum class NormalForm { Composed, Decomposed };  // NFC, NFD

class UnicodeText {
 public:
  virtual ~UnicodeText() = default;
  // Each unit of `text` folded on its own: the result is as long as `text`,
  // and a unit without a fold of one unit stays as it is.
  virtual std::u16string FoldCase(std::u16string_view text) const = 0;
  // For each unit, '1' where it is a letter or a digit, else '0'.
  virtual std::string LettersAndDigits(std::u16string_view text) const = 0;
  // Nothing when `text` has no such form (a lone surrogate, say).
  virtual std::optional<std::u16string> Normalize(std::u16string_view text, NormalForm form) const = 0;
};

}  // namespace ulhost
