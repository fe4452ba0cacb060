// A collected file redacted on its way into the bundle, in pieces of whole
// lines, in the encoding it came in: UTF-8 (with or without a byte-order
// mark, stray bytes that are no UTF-8 kept as they are), UTF-16LE with its
// mark, or the ANSI code page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/redaction/redactor.h"

namespace ulhost {

// The ANSI code page both ways; nothing when a text does not convert
// exactly (so that what is written back is what was read).
class AnsiCodec {
 public:
  virtual ~AnsiCodec() = default;
  virtual std::optional<std::u16string> Decode(std::string_view bytes) const = 0;
  virtual std::optional<std::string> Encode(std::u16string_view text) const = 0;
};

enum class TextFileOutcome { Redacted, NotText, Failed };

struct TextFileResult {
  TextFileOutcome outcome;
  std::string detail;  // the encoding it was read in, or what went wrong
};

// Markup (XML, HTML) keeps its element and attribute names.
enum class TextForm { Plain, Markup };

enum class TextEncoding { Utf8, Utf16Le, Ansi };

// What reading a file through told: whether it is text, and in which
// encoding (and with which byte-order mark).
struct ExaminedFile {
  TextFileOutcome outcome = TextFileOutcome::Redacted;
  std::string detail;
  TextEncoding encoding = TextEncoding::Utf8;
  std::string mark;
};

// Reads the file once and teaches the redactor what it names (profile
// paths, registered owners), so that every file is redacted knowing what
// all of them hold.
ExaminedFile LearnFromTextFile(const std::filesystem::path& source, Redactor& redactor, const AnsiCodec& ansi);

// `examined`, when given, is what LearnFromTextFile told of the same file,
// so that it is not read through again first. `advanced` hears of the bytes
// read as they are.
TextFileResult RedactTextFile(const std::filesystem::path& source, const std::filesystem::path& target,
                              Redactor& redactor, const AnsiCodec& ansi, TextForm form,
                              const ExaminedFile* examined = nullptr,
                              const std::function<void(std::uintmax_t bytes)>& advanced = {});

}  // namespace ulhost
