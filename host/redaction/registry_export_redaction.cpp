#include "host/redaction/registry_export_redaction.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace ulhost {
namespace {

// The editor wraps hex data so that no line is longer than this.
constexpr std::size_t kLineWidth = 80;

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if ((c | 0x20) >= u'a' && (c | 0x20) <= u'f') return (c | 0x20) - u'a' + 10;
  return -1;
}

// The bytes of "xx,xx,\<line break>  xx": commas, continuations and the
// next line's indent between them. Nothing when anything else stands there.
std::optional<std::string> HexBytes(std::u16string_view data) {
  std::string bytes;
  for (std::size_t i = 0; i < data.size();) {
    const char16_t c = data[i];
    if (c == u',' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\\') {
      ++i;
      continue;
    }
    if (i + 1 >= data.size() || HexValue(c) < 0 || HexValue(data[i + 1]) < 0) return std::nullopt;
    bytes += static_cast<char>(HexValue(c) << 4 | HexValue(data[i + 1]));
    i += 2;
  }
  return bytes;
}

// As the editor writes it: "xx," pairs, a line broken with "\" and the next
// indented by two spaces once it would pass the width.
std::u16string HexText(std::string_view bytes, std::size_t column, std::u16string_view lineBreak) {
  std::u16string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(bytes[i]));
    const bool last = i + 1 == bytes.size();
    if (column + 3 > kLineWidth - 1 && !last) {
      out += u"\\";
      out += lineBreak;
      out += u"  ";
      column = 2;
    }
    out += static_cast<char16_t>(pair[0]);
    out += static_cast<char16_t>(pair[1]);
    column += 2;
    if (!last) {
      out += u',';
      ++column;
    }
  }
  return out;
}

std::u16string Utf16Of(std::string_view bytes) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  return text;
}

std::string BytesOf(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// One value: `line` is its logical line, continuations included, without its
// final line break.
std::u16string RedactValue(Redactor& redactor, std::u16string_view line, std::u16string_view lineBreak) {
  // "name"=hex(2):..., @=hex:...: the name part is text, the data bytes.
  std::size_t equals = std::u16string_view::npos;
  if (line.starts_with(u"@=")) {
    equals = 1;
  } else if (line.starts_with(u"\"")) {
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (line[i] == u'\\') {
        ++i;
      } else if (line[i] == u'"') {
        if (i + 1 < line.size() && line[i + 1] == u'=') equals = i + 1;
        break;
      }
    }
  }
  if (equals == std::u16string_view::npos) return redactor.Redact(line);
  const std::u16string_view value = line.substr(equals + 1);
  std::u16string_view kind;
  for (const std::u16string_view prefix : {u"hex(2):", u"hex(7):", u"hex:"}) {
    if (value.starts_with(prefix)) kind = prefix;
  }
  const std::u16string name = redactor.Redact(line.substr(0, equals + 1));
  if (kind.empty()) return name + redactor.Redact(value);
  const std::optional<std::string> bytes = HexBytes(value.substr(kind.size()));
  if (!bytes) return name + redactor.Redact(value);
  std::string redacted;
  if (kind == u"hex:") {
    // Binary data: a character per byte, so that the report's MAC addresses
    // and the names' bytes are found in it.
    std::u16string latin1;
    for (const char b : *bytes) latin1 += static_cast<char16_t>(static_cast<unsigned char>(b));
    for (const char16_t c : redactor.RedactBytes(latin1)) redacted += static_cast<char>(c);
  } else {
    redacted = BytesOf(redactor.Redact(Utf16Of(*bytes)));
    if (bytes->size() % 2 != 0) redacted += bytes->back();
  }
  if (redacted == *bytes) return std::u16string(line);
  const std::u16string head = name + std::u16string(kind);
  return head + HexText(redacted, head.size(), lineBreak);
}

}  // namespace

bool IsRegistryExport(std::u16string_view opening) {
  return opening.starts_with(u"Windows Registry Editor Version 5.00") || opening.starts_with(u"REGEDIT4");
}

std::size_t LastWholeValue(std::u16string_view text) {
  for (std::size_t at = text.size(); at > 0; --at) {
    if (text[at - 1] != u'\n') continue;
    std::size_t end = at - 1;
    if (end > 0 && text[end - 1] == u'\r') --end;
    if (end == 0 || text[end - 1] != u'\\') return at;
  }
  return 0;
}

std::u16string RedactRegistryExport(Redactor& redactor, std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    // A logical line: lines ending in "\" go on in the next.
    std::size_t end = at;
    for (;;) {
      const std::size_t feed = text.find(u'\n', end);
      if (feed == std::u16string_view::npos) {
        end = text.size();
        break;
      }
      std::size_t stop = feed;
      if (stop > at && text[stop - 1] == u'\r') --stop;
      end = feed + 1;
      if (stop == at || text[stop - 1] != u'\\') break;
    }
    std::u16string_view line = text.substr(at, end - at);
    std::u16string_view lineBreak;
    if (line.ends_with(u"\r\n")) {
      lineBreak = u"\r\n";
    } else if (line.ends_with(u"\n")) {
      lineBreak = u"\n";
    }
    line.remove_suffix(lineBreak.size());
    out += RedactValue(redactor, line, lineBreak.empty() ? std::u16string_view(u"\r\n") : lineBreak);
    out += lineBreak;
    at = end;
  }
  return out;
}

}  // namespace ulhost
