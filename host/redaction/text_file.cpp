#include "host/redaction/text_file.h"

#include <fstream>
#include <vector>

#include "base/utf16_le.h"
#include "base/utf8_text.h"

namespace ulhost {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRead = 1 << 20;
// A line longer than this is cut: a value split there may escape redaction,
// which a text file of such lines is not likely to hold.
constexpr std::size_t kLongestLine = 4 << 20;

enum class Encoding { Utf8, Utf16Le, Ansi };

// Bytes in pieces that end after a line break (a whole UTF-16 unit for
// UTF-16LE), so that no character or line is split between two pieces.
class Pieces {
 public:
  Pieces(const fs::path& path, std::size_t skip, bool wide) : in_(path, std::ios::binary), wide_(wide) {
    if (in_) in_.seekg(static_cast<std::streamoff>(skip));
  }
  bool ok() const { return !in_.bad(); }
  bool opened() const { return static_cast<bool>(in_); }

  bool Next(std::string& piece) {
    while (!Ends(carry_) && in_) {
      std::string block(kRead, '\0');
      in_.read(block.data(), static_cast<std::streamsize>(block.size()));
      carry_.append(block.data(), static_cast<std::size_t>(in_.gcount()));
      if (carry_.size() > kLongestLine) break;
    }
    if (carry_.empty()) return false;
    std::size_t cut = carry_.size();
    if (in_ || carry_.size() > kLongestLine) {
      cut = LastBreak();
      if (cut == 0) cut = Whole(carry_.size());
    }
    piece = carry_.substr(0, cut);
    carry_.erase(0, cut);
    return true;
  }

 private:
  bool Ends(const std::string& bytes) const { return LastBreakIn(bytes) != 0; }
  std::size_t LastBreak() const { return LastBreakIn(carry_); }
  std::size_t LastBreakIn(const std::string& bytes) const {
    for (std::size_t i = bytes.size(); i > 0; --i) {
      if (bytes[i - 1] != '\n') continue;
      if (!wide_) return i;
      if ((i - 1) % 2 == 0 && i < bytes.size() && bytes[i] == '\0') return i + 1;
    }
    return 0;
  }
  // Where a line too long for one piece is cut: after a whole character.
  std::size_t Whole(std::size_t size) const {
    if (wide_) {
      size &= ~std::size_t{1};
      const auto high = static_cast<unsigned char>(carry_[size - 1]);
      return high >= 0xD8 && high <= 0xDB && size >= 4 ? size - 2 : size;
    }
    while (size > 1 && (static_cast<unsigned char>(carry_[size - 1]) & 0xC0) == 0x80) --size;
    return size;
  }

  std::ifstream in_;
  bool wide_;
  std::string carry_;
};

// Text as people write it: no zero and no control character but tab, line
// feed, form feed, carriage return and escape.
bool Readable(std::u16string_view text) {
  for (const char16_t c : text) {
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\f' && c != u'\r' && c != 0x1B) return false;
  }
  return true;
}

std::string EncodeUtf16Le(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

std::optional<std::u16string> Decode(Encoding encoding, std::string_view bytes, const AnsiCodec& ansi) {
  switch (encoding) {
    case Encoding::Utf8:
      return wifi::DecodeUtf8(bytes);
    case Encoding::Utf16Le:
      if (bytes.size() % 2 != 0) return std::nullopt;
      return wifi::DecodeUtf16Le(bytes);
    case Encoding::Ansi:
      return ansi.Decode(bytes);
  }
  return std::nullopt;
}

std::optional<std::string> Encode(Encoding encoding, std::u16string_view text, const AnsiCodec& ansi) {
  switch (encoding) {
    case Encoding::Utf8:
      return wifi::Utf16ToUtf8(text);
    case Encoding::Utf16Le:
      return EncodeUtf16Le(text);
    case Encoding::Ansi:
      return ansi.Encode(text);
  }
  return std::nullopt;
}

// Whether the whole file reads as text in `encoding`.
bool ReadsAs(const fs::path& path, std::size_t skip, Encoding encoding, const AnsiCodec& ansi) {
  Pieces pieces(path, skip, encoding == Encoding::Utf16Le);
  std::string piece;
  while (pieces.Next(piece)) {
    const std::optional<std::u16string> text = Decode(encoding, piece, ansi);
    if (!text || !Readable(*text)) return false;
  }
  return pieces.ok();
}

}  // namespace

std::u16string RedactMarkup(Redactor& redactor, std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.substr(at).starts_with(u"<![CDATA[")) {
      const std::size_t end = text.find(u"]]>", at + 9);
      const std::size_t stop = end == std::u16string_view::npos ? text.size() : end;
      out += u"<![CDATA[";
      out += redactor.Redact(text.substr(at + 9, stop - at - 9));
      at = stop;
      continue;
    }
    if (text[at] == u'<') {
      // A tag: its names stay, its quoted values are redacted.
      std::size_t i = at;
      while (i < text.size() && text[i] != u'>') {
        if (text[i] == u'"' || text[i] == u'\'') {
          const std::size_t close = text.find(text[i], i + 1);
          const std::size_t stop = close == std::u16string_view::npos ? text.size() : close;
          out += text[i];
          out += redactor.Redact(text.substr(i + 1, stop - i - 1));
          i = stop;
          if (i < text.size()) out += text[i++];
          continue;
        }
        out += text[i++];
      }
      if (i < text.size()) out += text[i++];
      at = i;
      continue;
    }
    const std::size_t next = text.find(u'<', at);
    const std::size_t stop = next == std::u16string_view::npos ? text.size() : next;
    out += redactor.Redact(text.substr(at, stop - at));
    at = stop;
  }
  return out;
}

TextFileResult RedactTextFile(const fs::path& source, const fs::path& target, Redactor& redactor, const AnsiCodec& ansi,
                              TextForm form) {
  std::string head(3, '\0');
  {
    std::ifstream in(source, std::ios::binary);
    if (!in) return {TextFileOutcome::Failed, "cannot be read"};
    in.read(head.data(), 3);
    head.resize(static_cast<std::size_t>(in.gcount()));
  }
  std::string mark;
  Encoding encoding;
  const char* name;
  if (head.starts_with("\xFF\xFE")) {
    mark = "\xFF\xFE", encoding = Encoding::Utf16Le, name = "UTF-16LE";
  } else if (head.starts_with("\xEF\xBB\xBF")) {
    mark = "\xEF\xBB\xBF", encoding = Encoding::Utf8, name = "UTF-8";
  } else if (head.starts_with("\xFE\xFF")) {
    return {TextFileOutcome::NotText, "UTF-16BE, which is not read"};
  } else if (ReadsAs(source, 0, Encoding::Utf8, ansi)) {
    encoding = Encoding::Utf8, name = "UTF-8";
  } else {
    encoding = Encoding::Ansi, name = "the ANSI code page";
  }
  if (!ReadsAs(source, mark.size(), encoding, ansi)) return {TextFileOutcome::NotText, "not text"};

  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << mark;
  Pieces pieces(source, mark.size(), encoding == Encoding::Utf16Le);
  std::string piece;
  while (out && pieces.Next(piece)) {
    const std::optional<std::u16string> text = Decode(encoding, piece, ansi);
    const std::optional<std::string> written =
        text ? Encode(encoding, form == TextForm::Markup ? RedactMarkup(redactor, *text) : redactor.Redact(*text), ansi)
             : std::nullopt;
    if (!written) {
      out.close();
      std::error_code error;
      fs::remove(target, error);
      return {TextFileOutcome::NotText, "changed while it was read"};
    }
    out << *written;
  }
  if (!out.flush() || !pieces.ok()) {
    out.close();
    std::error_code error;
    fs::remove(target, error);
    return {TextFileOutcome::Failed, "cannot be written"};
  }
  return {TextFileOutcome::Redacted, name};
}

}  // namespace ulhost
