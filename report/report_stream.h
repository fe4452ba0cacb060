// The report text of one GenerateReport call, and the element forms shared
// by every section that writes into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wifi {

// The tag delimiters, loaded from the library's string table once per report.
struct TagDelimiters {
  std::u16string open = u"<";
  std::u16string close = u"</";
  std::u16string end = u">";
};

// Every write is whole or not at all: one that throws (memory running out)
// leaves the text as it was before it, so the text always ends between two
// writes, and the elements that StartTag opened and EndTag has not closed
// yet are known. A report that must stop early can then be closed.
class ReportStream {
 public:
  // The text grows in `storage`, emptied first: a caller that hands each
  // report's storage on to the next (TakeText) keeps its capacity, so that
  // a series of large reports allocates and touches no new memory.
  explicit ReportStream(TagDelimiters delimiters = {}, std::u16string storage = {})
      : delimiters_(std::move(delimiters)), text_(std::move(storage)) {
    text_.clear();
  }

  const TagDelimiters& delimiters() const { return delimiters_; }
  const std::u16string& text() const { return text_; }
  std::u16string TakeText() && { return std::move(text_); }

  // How many elements are open.
  std::size_t depth() const { return open_.size(); }
  // End tags for the open elements, innermost first, until `depth` are left.
  void CloseTo(std::size_t depth);

  // Writes that belong together, whole or not at all as one write is.
  template <class Writes>
  void Whole(Writes writes) {
    const std::size_t length = text_.size();
    const std::size_t open = open_.size();
    try {
      writes();
    } catch (...) {
      text_.resize(length);
      open_.resize(open);
      throw;
    }
  }

  // Markup, as it stands.
  void Append(std::u16string_view text) { text_.append(text); }
  // A text from outside the report's own markup (a path, an adapter's or a
  // product's text, an error): "&", "<" and ">" as entities, CR as "&#13;"
  // (a reader would make a raw one a line feed) and every character that
  // XML cannot carry as U+FFFD, so that no text can end an element or add
  // one. A text without them is written as it stands.
  void AppendText(std::u16string_view text);
  void LineBreak() { text_.push_back(u'\n'); }

  void StartTag(std::u16string_view name);
  void EndTag(std::u16string_view name);
  void SignedElement(std::u16string_view name, std::int64_t value);
  void UnsignedElement(std::u16string_view name, std::uint64_t value);
  // The value's text, through AppendText.
  void Element(std::u16string_view name, std::u16string_view value);
  // The value inside "<![CDATA[" and "]]>", as the adapter sections carry
  // texts that may hold markup characters. A "]]>" inside the value is split
  // across two sections, so that a broadcast network name cannot end the
  // section and add elements of its own to the report; a CR stands between
  // two sections as "&#13;", and characters that XML cannot carry become
  // U+FFFD here too.
  void CDataElement(std::u16string_view name, std::u16string_view value);
  // The empty error element a section writes when a library call fails.
  void ErrorElement();

  // Errors of this report alone, which the driver writes after the
  // provider's own errors, before the root end tag.
  void AddClosingError(std::u16string text) { closingErrors_.push_back(std::move(text)); }
  const std::vector<std::u16string>& closingErrors() const { return closingErrors_; }

 private:
  void WriteCData(std::u16string_view name, std::u16string_view value);

  // Where the name of an open element stands in the text.
  struct OpenElement {
    std::size_t at;
    std::size_t length;
  };

  TagDelimiters delimiters_;
  std::u16string text_;
  std::vector<OpenElement> open_;
  std::vector<std::u16string> closingErrors_;
};

}  // namespace wifi
