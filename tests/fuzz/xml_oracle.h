// What the fuzzers expect of every text the provider puts into XML: the
// document reads back, and a text comes out as it went in, except for the
// characters XML cannot carry, which become U+FFFD.
#pragma once

#include <expat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/xml_characters.h"
#include "tests/fuzz/attribute_oracle.h"

namespace wifi::fuzz {

inline void Check(bool holds) {
  if (!holds) std::abort();
}

// The text as a document carries it.
WIFI_FUZZ_ORACLE inline std::u16string XmlText(std::u16string_view text) {
  std::u16string carried;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t point = XmlCharacter(NextCodePoint(text, at));
    if (point < 0x10000) {
      carried.push_back(static_cast<char16_t>(point));
    } else {
      carried.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
      carried.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
    }
  }
  return carried;
}

// The text as a reader gets it back from an element or an attribute: the
// document carries CR (and, in attributes, tab and LF) as character
// references, so every character comes back as it went in.
WIFI_FUZZ_ORACLE inline std::u16string ElementText(std::u16string_view text) { return XmlText(text); }
WIFI_FUZZ_ORACLE inline std::u16string AttributeText(std::u16string_view text) { return XmlText(text); }

// A UTF-16 text with a surrogate out of its pair cannot be written out as
// any encoding at all.
WIFI_FUZZ_ORACLE inline bool HasLoneSurrogate(std::u16string_view text) {
  for (const char16_t *unit = text.data(), *end = unit + text.size(); unit < end; ++unit) {
    if (IsHighSurrogate(*unit) && unit + 1 < end && IsLowSurrogate(unit[1])) {
      ++unit;
    } else if (IsHighSurrogate(*unit) || IsLowSurrogate(*unit)) {
      return true;
    }
  }
  return false;
}

// Each element of a UTF-16 document as its end tag is read: its depth (the
// root at 0), its name and the character data directly inside it. False
// when the document is not well-formed. Nothing is kept of the elements that
// have ended, which spares the fuzzers building a tree they do not read.
using ElementVisitor = std::function<void(std::size_t depth, std::u16string_view name, std::u16string_view text)>;

WIFI_FUZZ_ORACLE inline bool VisitElements(std::u16string_view document, const ElementVisitor& visit) {
  struct Reader {
    const ElementVisitor& visit;
    std::vector<std::u16string> names, texts;  // by depth, reused
    std::size_t depth = 0;
  } reader{visit, {}, {}};
  const auto start = [](void* data, const XML_Char* name, const XML_Char**) {
    auto& r = *static_cast<Reader*>(data);
    if (r.depth == r.names.size()) {
      r.names.emplace_back();
      r.texts.emplace_back();
    }
    r.names[r.depth].assign(reinterpret_cast<const char16_t*>(name));
    r.texts[r.depth].clear();
    ++r.depth;
  };
  const auto end = [](void* data, const XML_Char*) {
    auto& r = *static_cast<Reader*>(data);
    --r.depth;
    r.visit(r.depth, r.names[r.depth], r.texts[r.depth]);
  };
  const auto text = [](void* data, const XML_Char* characters, int length) {
    auto& r = *static_cast<Reader*>(data);
    if (r.depth > 0) r.texts[r.depth - 1].append(reinterpret_cast<const char16_t*>(characters), length);
  };
  struct Free {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
  };
  const std::unique_ptr<XML_ParserStruct, Free> parser(
      XML_ParserCreate(reinterpret_cast<const XML_Char*>(u"UTF-16LE")));
  XML_SetUserData(parser.get(), &reader);
  XML_SetElementHandler(parser.get(), start, end);
  XML_SetCharacterDataHandler(parser.get(), text);
  return !HasLoneSurrogate(document) && XML_Parse(parser.get(), reinterpret_cast<const char*>(document.data()),
                                                  static_cast<int>(document.size() * 2), XML_TRUE) == XML_STATUS_OK;
}

}  // namespace wifi::fuzz
