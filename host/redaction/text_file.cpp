#include "host/redaction/text_file.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

#include "base/utf8_text.h"
#include "host/redaction/markup_redaction.h"
#include "host/redaction/registry_export_redaction.h"

namespace ulhost {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRead = 1 << 20;
// A line longer than this is cut into pieces, which overlap so that no
// value across a cut escapes.
constexpr std::size_t kLongestLine = 4 << 20;
// What is kept of a redacted piece before the next, so that a name's
// boundaries are seen there too.
constexpr std::size_t kContext = 64;

using Encoding = TextEncoding;

// A byte of a UTF-8 file that is no part of a UTF-8 character stands for
// itself as one of these units, which no text of its own holds.
constexpr char16_t kStrayBase = 0xDC80;

// Bytes in pieces that end after a line break (a whole UTF-16 unit for
// UTF-16LE), so that no character or line is split between two pieces; a
// line too long for one is cut after a whole character, and the piece says
// so.
class Pieces {
 public:
  Pieces(const fs::path& path, std::size_t skip, bool wide)
      : in_(path, std::ios::binary), wide_(wide), buffer_(std::make_unique_for_overwrite<char[]>(kBuffer)) {
    if (in_) in_.seekg(static_cast<std::streamoff>(skip));
  }
  bool ok() const { return !in_.bad(); }

  // `piece` is a view of the reader's own buffer, read into as it is and
  // kept from piece to piece (under Windows a large block freed and taken
  // again costs the pages' mapping each time); it lasts until the next call.
  bool Next(std::string_view& piece, bool& cut) {
    // What the last piece left over goes first.
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    while (!Ends(Held()) && in_) {
      in_.read(buffer_.get() + end_, static_cast<std::streamsize>(std::min(kRead, kBuffer - end_)));
      end_ += static_cast<std::size_t>(in_.gcount());
      if (end_ > kLongestLine) break;
    }
    if (end_ == 0) return false;
    std::size_t end = end_;
    cut = false;
    if (in_ || end_ > kLongestLine) {
      end = LastBreakIn(Held());
      if (end == 0) {
        end = Whole(end_);
        cut = true;
      }
    }
    piece = Held().substr(0, end);
    begin_ = end;
    return true;
  }

 private:
  // Reads stop once past the longest line, and what a piece leaves over is
  // less than a read: the buffer never fills.
  static constexpr std::size_t kBuffer = kLongestLine + kRead;

  std::string_view Held() const { return {buffer_.get(), end_}; }
  bool Ends(std::string_view bytes) const { return LastBreakIn(bytes) != 0; }
  std::size_t LastBreakIn(std::string_view bytes) const {
    for (std::size_t i = bytes.size(); i > 0; --i) {
      if (bytes[i - 1] != '\n') continue;
      if (!wide_) return i;
      if ((i - 1) % 2 == 0 && i < bytes.size() && bytes[i] == '\0') return i + 1;
    }
    return 0;
  }
  std::size_t Whole(std::size_t size) const {
    const char* const held = buffer_.get();
    if (wide_) {
      size &= ~std::size_t{1};
      const auto high = static_cast<unsigned char>(held[size - 1]);
      return high >= 0xD8 && high <= 0xDB && size >= 4 ? size - 2 : size;
    }
    std::size_t at = size;
    while (at > 1 && size - at < 3 && (static_cast<unsigned char>(held[at - 1]) & 0xC0) == 0x80) --at;
    // A lead byte whose character would not be whole stays for the next piece.
    if (at > 1 && (static_cast<unsigned char>(held[at - 1]) & 0xC0) == 0xC0) return at - 1;
    return size;
  }

  std::ifstream in_;
  bool wide_;
  std::unique_ptr<char[]> buffer_;
  // The bytes read and not yet handed out are buffer_[begin_, end_).
  std::size_t begin_ = 0, end_ = 0;
};

// Text as people write it: no zero and no control character but tab, line
// feed, form feed, carriage return and escape.
bool ReadableUnit(char16_t c) { return c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == 0x1B; }

bool Readable(std::u16string_view text) {
  // Four units at a time, looked at one by one only where one of them is
  // below 0x20.
  constexpr std::uint64_t kSpaces = 0x0020002000200020u, kHigh = 0x8000800080008000u;
  std::size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (((word - kSpaces) & ~word & kHigh) == 0) continue;
    for (std::size_t k = i; k < i + 4; ++k) {
      if (!ReadableUnit(text[k])) return false;
    }
  }
  for (; i < text.size(); ++i) {
    if (!ReadableUnit(text[i])) return false;
  }
  return true;
}

// Whether UTF-8 bytes are all ASCII and readable: then they are their own
// text, which needs no decoding to be learned from, and add nothing to the
// census. False says only that they need decoding to tell.
bool ReadableAscii(std::string_view bytes) {
  // Sixteen bytes at a time: a byte past ASCII counts as negative, and so
  // as below a space.
  const __m128i spaces = _mm_set1_epi8(0x20);
  const auto is = [](__m128i b, char c) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(c)); };
  std::size_t i = 0;
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    const __m128i allowed = _mm_or_si128(_mm_or_si128(is(b, '\t'), is(b, '\n')),
                                         _mm_or_si128(_mm_or_si128(is(b, '\f'), is(b, '\r')), is(b, 0x1B)));
    if (_mm_movemask_epi8(_mm_andnot_si128(allowed, _mm_cmplt_epi8(b, spaces))) != 0) return false;
  }
  for (; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0x80 || !ReadableUnit(bytes[i])) return false;
  }
  return true;
}

void EncodeUtf16Le(std::u16string_view text, std::string& out) {
  out.resize(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[2 * i] = static_cast<char>(text[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
}

void DecodeUtf16Le(std::string_view bytes, std::u16string& out) {
  out.resize(bytes.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
}

// The length of the UTF-8 character at `at`, 0 when none starts there.
std::size_t Utf8Character(std::string_view bytes, std::size_t at) {
  const auto b = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
  const unsigned lead = b(at);
  if (lead < 0x80) return 1;
  const auto continuation = [&](std::size_t i) { return (b(i) & 0xC0) == 0x80; };
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(at + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned second = b(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)) return 0;
    return continuation(at + 1) && continuation(at + 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned second = b(at + 1);
    if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) return 0;
    return continuation(at + 1) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
  }
  return 0;
}

struct Utf8Census {
  std::size_t characters = 0;  // of more than one byte
  std::size_t stray = 0;
};

void DecodeUtf8KeepingStrays(std::string_view bytes, Utf8Census* census, std::u16string& out) {
  out.clear();
  for (std::size_t at = 0; at < bytes.size();) {
    // Runs of ASCII, which logs are mostly made of, go as they are, found
    // eight bytes at a time.
    std::size_t ascii = at;
    for (std::uint64_t word; ascii + 8 <= bytes.size(); ascii += 8) {
      std::memcpy(&word, bytes.data() + ascii, 8);
      if (word & 0x8080808080808080u) break;
    }
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    if (ascii > at) {
      const std::size_t had = out.size();
      out.resize(had + (ascii - at));
      char16_t* const to = out.data() + had;
      const char* const from = bytes.data() + at;
      for (std::size_t i = 0; i < ascii - at; ++i) to[i] = static_cast<char16_t>(from[i]);
      at = ascii;
      continue;
    }
    const std::size_t length = Utf8Character(bytes, at);
    if (length == 0) {
      out += static_cast<char16_t>(kStrayBase + (static_cast<unsigned char>(bytes[at]) - 0x80));
      if (census) ++census->stray;
      ++at;
      continue;
    }
    if (length == 1) {
      out += static_cast<char16_t>(bytes[at]);
    } else {
      if (census) ++census->characters;
      out += *wifi::DecodeUtf8(bytes.substr(at, length));
    }
    at += length;
  }
}

void EncodeUtf8KeepingStrays(std::u16string_view text, std::string& out) {
  out.clear();
  std::size_t run = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] < 0x80) {
      // ASCII as it is, without the converter.
      if (run == i) {
        std::size_t end = i;
        while (end + 4 <= text.size() && (text[end] | text[end + 1] | text[end + 2] | text[end + 3]) < 0x80) end += 4;
        while (end < text.size() && text[end] < 0x80) ++end;
        const std::size_t had = out.size();
        out.resize(had + (end - i));
        char* const to = out.data() + had;
        const char16_t* const from = text.data() + i;
        for (std::size_t k = 0; k < end - i; ++k) to[k] = static_cast<char>(from[k]);
        run = end;
        i = end - 1;
      }
      continue;
    }
    const bool stray = i < text.size() && text[i] >= kStrayBase && text[i] <= kStrayBase + 0x7F &&
                       !(i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF);
    if (i == text.size() || stray) {
      out += wifi::Utf16ToUtf8(text.substr(run, i - run));
      if (stray) out += static_cast<char>(0x80 + (text[i] - kStrayBase));
      run = i + 1;
    }
  }
}

// Into `out`, whose buffer is reused; false when the bytes are no text in
// that encoding.
bool Decode(Encoding encoding, std::string_view bytes, const AnsiCodec& ansi, Utf8Census* census, std::u16string& out) {
  switch (encoding) {
    case Encoding::Utf8:
      DecodeUtf8KeepingStrays(bytes, census, out);
      return true;
    case Encoding::Utf16Le:
      if (bytes.size() % 2 != 0) return false;
      DecodeUtf16Le(bytes, out);
      return true;
    case Encoding::Ansi:
      if (std::optional<std::u16string> text = ansi.Decode(bytes)) {
        out = std::move(*text);
        return true;
      }
      return false;
  }
  return false;
}

bool Encode(Encoding encoding, std::u16string_view text, const AnsiCodec& ansi, std::string& out) {
  switch (encoding) {
    case Encoding::Utf8:
      EncodeUtf8KeepingStrays(text, out);
      return true;
    case Encoding::Utf16Le:
      EncodeUtf16Le(text, out);
      return true;
    case Encoding::Ansi:
      if (std::optional<std::string> bytes = ansi.Encode(text)) {
        out = std::move(*bytes);
        return true;
      }
      return false;
  }
  return false;
}

// Pieces decoded and checked one ahead, so that the next piece can be read
// on the rules' other thread while the caller redacts this one; the caller
// still sees them one by one and in order.
class DecodedPieces {
 public:
  DecodedPieces(const fs::path& path, std::size_t skip, Encoding encoding, const AnsiCodec& ansi)
      : pieces_(path, skip, encoding == Encoding::Utf16Le), encoding_(encoding), ansi_(ansi) {}

  // The next piece's text into `text` (whose buffer goes to the piece after),
  // `size` its bytes, `readable` whether they were text in the encoding.
  bool Next(std::u16string& text, std::size_t& size, bool& cut, bool& readable) {
    if (!ready_) ReadAhead();
    ready_ = false;
    if (!ahead_.present) return false;
    text.swap(ahead_.text);
    size = ahead_.size, cut = ahead_.cut, readable = ahead_.readable;
    return true;
  }
  // The piece after the one Next() gave, read now rather than in Next():
  // on another thread while the caller works on this one.
  void ReadAhead() {
    if (ready_) return;
    std::string_view bytes;
    ahead_.present = pieces_.Next(bytes, ahead_.cut);
    if (ahead_.present) {
      ahead_.size = bytes.size();
      ahead_.readable = Decode(encoding_, bytes, ansi_, nullptr, ahead_.text) && Readable(ahead_.text);
    }
    ready_ = true;
  }
  // The text of the piece ReadAhead() read, when there is one and it is
  // text; it keeps its buffer through Next().
  std::u16string_view AheadText() const {
    return ready_ && ahead_.present && ahead_.readable ? std::u16string_view(ahead_.text) : std::u16string_view();
  }
  // Only once Next() said there is nothing more.
  bool ok() const { return pieces_.ok(); }

 private:
  struct Piece {
    std::size_t size = 0;  // in bytes
    std::u16string text;
    bool present = false, cut = false, readable = false;
  };

  Pieces pieces_;
  Encoding encoding_;
  const AnsiCodec& ansi_;
  Piece ahead_;
  bool ready_ = false;
};

// Whether the whole file reads as text in `encoding`, each piece handed to
// `learn` as it is read.
bool ReadsAs(const fs::path& path, std::size_t skip, Encoding encoding, const AnsiCodec& ansi, Utf8Census* census,
             Redactor* learn) {
  Pieces pieces(path, skip, encoding == Encoding::Utf16Le);
  std::string_view bytes;
  std::u16string text;
  bool cut;
  while (pieces.Next(bytes, cut)) {
    // Logs are mostly ASCII throughout, which is learned from as it is.
    if (encoding == Encoding::Utf8 && ReadableAscii(bytes)) {
      if (learn) learn->LearnFromFile(bytes);
      continue;
    }
    if (!Decode(encoding, bytes, ansi, census, text) || !Readable(text)) return false;
    if (learn) learn->LearnFromFile(text);
  }
  return pieces.ok();
}

ExaminedFile Examine(const fs::path& source, const AnsiCodec& ansi, Redactor* learn) {
  std::string head(3, '\0');
  {
    std::ifstream in(source, std::ios::binary);
    if (!in) return {TextFileOutcome::Failed, "cannot be read", Encoding::Utf8, {}};
    in.read(head.data(), 3);
    head.resize(static_cast<std::size_t>(in.gcount()));
  }
  ExaminedFile e;
  if (head.starts_with("\xFF\xFE")) {
    e.mark = "\xFF\xFE", e.encoding = Encoding::Utf16Le, e.detail = "UTF-16LE";
  } else if (head.starts_with("\xEF\xBB\xBF")) {
    e.mark = "\xEF\xBB\xBF", e.encoding = Encoding::Utf8, e.detail = "UTF-8";
  } else if (head.starts_with("\xFE\xFF")) {
    return {TextFileOutcome::NotText, "UTF-16BE, which is not read", Encoding::Utf8, {}};
  } else {
    // UTF-8 unless its stray bytes outnumber its characters past ASCII:
    // then it is the ANSI code page's text, if that reads it.
    Utf8Census census;
    if (ReadsAs(source, 0, Encoding::Utf8, ansi, &census, learn) &&
        (census.stray == 0 || census.characters >= census.stray)) {
      e.encoding = Encoding::Utf8;
      e.detail = census.stray == 0   ? "UTF-8"
                 : census.stray == 1 ? "UTF-8 with 1 stray byte kept"
                                     : "UTF-8 with " + std::to_string(census.stray) + " stray bytes kept";
      return e;
    }
    e.encoding = Encoding::Ansi, e.detail = "the ANSI code page";
  }
  if (!ReadsAs(source, e.mark.size(), e.encoding, ansi, nullptr, learn)) {
    return {TextFileOutcome::NotText, "not text", e.encoding, {}};
  }
  return e;
}

void Discard(std::ofstream& out, const fs::path& target) {
  out.close();
  std::error_code error;
  fs::remove(target, error);
}

}  // namespace

ExaminedFile LearnFromTextFile(const fs::path& source, Redactor& redactor, const AnsiCodec& ansi) {
  return Examine(source, ansi, &redactor);
}

TextFileResult RedactTextFile(const fs::path& source, const fs::path& target, Redactor& redactor, const AnsiCodec& ansi,
                              TextForm form, const ExaminedFile* known,
                              const std::function<void(std::uintmax_t bytes)>& advanced) {
  const ExaminedFile examined = known ? *known : Examine(source, ansi, nullptr);
  if (examined.outcome != TextFileOutcome::Redacted) return {examined.outcome, examined.detail};

  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << examined.mark;
  // A piece that no longer reads as text, or no longer encodes as it did:
  // the file changed since it was examined, and nothing of it is kept.
  const auto changed = [&] {
    Discard(out, target);
    return TextFileResult{TextFileOutcome::NotText, "changed while it was read"};
  };
  std::string written;
  std::u16string text, redacted;
  std::size_t size = 0;
  bool cut = false, readable = false;
  // Decoded text not written yet; its first `context` units were written
  // already and only show the rules what stood before.
  std::u16string pending;
  std::size_t context = 0;
  // Plain text's redacted pieces are encoded and written while the next
  // piece is searched; `behind` is the one still to write.
  std::u16string behind;
  bool behindWaits = false, behindWritten = true;
  const auto write = [&](std::u16string_view redacted) {
    if (!Encode(examined.encoding, redacted, ansi, written)) return false;
    out.write(written.data(), static_cast<std::streamsize>(written.size()));
    return true;
  };
  const auto writeBehind = [&] {
    if (!behindWaits) return;
    behindWaits = false;
    behindWritten = write(behind) && behindWritten;
  };
  const auto emit = [&](std::u16string_view redacted) {
    writeBehind();
    return write(redacted) && behindWritten;
  };
  DecodedPieces pieces(source, examined.mark.size(), examined.encoding, ansi);
  // Plain text through the buffers the pieces share, the piece before
  // written and the next one read meanwhile. When this piece is redacted
  // whole, the next one is all the next call redacts, and the rules search
  // it ahead: `told` says that they were told of it, `searchedAhead` that
  // this piece is the one they were told of.
  bool told = false, searchedAhead = false;
  const auto redactPart = [&](std::size_t limit, std::size_t& consumed, bool nextFollows) {
    redactor.RedactPart(
        pending, context, limit, consumed, redacted,
        [&] {
          writeBehind();
          pieces.ReadAhead();
          told = nextFollows && out && behindWritten && !pieces.AheadText().empty();
          return told ? pieces.AheadText() : std::u16string_view();
        },
        std::exchange(searchedAhead, false));
    behind.swap(redacted);
    behindWaits = true;
    return behindWritten;
  };
  // The registry editor's exports are known by their first line; their
  // values go whole to the redaction, however many lines each takes.
  bool registry = false, first = true;
  while (out && pieces.Next(text, size, cut, readable)) {
    searchedAhead = std::exchange(told, false);
    if (advanced) advanced(size);
    if (!readable) return changed();
    if (first) registry = form == TextForm::Plain && IsRegistryExport(text);
    first = false;
    if (pending.empty()) {
      pending.swap(text);
    } else {
      pending += text;
    }
    bool written = true;
    if (registry && !cut && context == 0) {
      const std::size_t whole = LastWholeValue(pending);
      if (whole > 0) {
        written = emit(RedactRegistryExport(redactor, std::u16string_view(pending).substr(0, whole)));
        pending.erase(0, whole);
      }
    } else if (!cut) {
      std::size_t consumed = 0;
      written = form == TextForm::Markup
                    ? emit(RedactMarkup(redactor, std::u16string_view(pending).substr(context), MarkupKind::Collected))
                    : redactPart(pending.size(), consumed, !registry);
      pending.clear();
      context = 0;
    } else {
      // Markup is cut after a tag; plain text where the rest is longer than
      // any value, which the next piece then sees again.
      std::size_t limit = 0;
      if (form == TextForm::Markup) {
        const std::size_t tag = pending.rfind(u'>');
        if (tag != std::u16string::npos && tag + 1 > context) limit = tag + 1;
      }
      const std::size_t overlap = redactor.LongestValue();
      if (limit == 0 && pending.size() > context + overlap) limit = pending.size() - overlap;
      if (limit > context) {
        std::size_t consumed = limit;
        written = form == TextForm::Markup
                      ? emit(RedactMarkup(redactor, std::u16string_view(pending).substr(context, limit - context),
                                          MarkupKind::Collected))
                      : redactPart(limit, consumed, false);
        const std::size_t keep = consumed > kContext ? consumed - kContext : 0;
        pending.erase(0, keep);
        context = consumed - keep;
      }
    }
    if (!written) return changed();
  }
  if (out && !pending.empty()) {
    std::size_t consumed = 0;
    const bool written =
        registry && context == 0 ? emit(RedactRegistryExport(redactor, pending))
        : form == TextForm::Markup
            ? emit(RedactMarkup(redactor, std::u16string_view(pending).substr(context), MarkupKind::Collected))
            : redactPart(pending.size(), consumed, false);
    if (!written) return changed();
  }
  writeBehind();
  if (!behindWritten) return changed();
  if (!out.flush() || !pieces.ok()) {
    Discard(out, target);
    return {TextFileOutcome::Failed, "cannot be written"};
  }
  return {TextFileOutcome::Redacted, examined.detail};
}

}  // namespace ulhost
