// Collected files redacted on their way into the bundle: each encoding read
// and written back as it came, files that are not text left out, and markup
// that keeps its names.
#include "host/redaction/text_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/host/redaction/icu_unicode_text.h"

namespace ulhost {
namespace {

namespace fs = std::filesystem;

// A single-byte code page for the tests: Latin-1, which maps every byte.
class Latin1 final : public AnsiCodec {
 public:
  std::optional<std::u16string> Decode(std::string_view bytes) const override {
    std::u16string text;
    for (const char c : bytes) text += static_cast<char16_t>(static_cast<unsigned char>(c));
    return text;
  }
  std::optional<std::string> Encode(std::u16string_view text) const override {
    std::string bytes;
    for (const char16_t c : text) {
      if (c > 0xFF) return std::nullopt;
      bytes += static_cast<char>(c);
    }
    return bytes;
  }
};

std::array<std::uint8_t, 32> ZeroHash(std::string_view) { return {}; }

std::string Utf16Le(const std::string& ascii) {
  std::string out;
  for (const char c : ascii) out += std::string{c, '\0'};
  return out;
}

class TextFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("text_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    redactor.AddName(u"ZelqoCorp", RedactedKind::NetworkName);
  }
  void TearDown() override { fs::remove_all(folder); }

  TextFileResult Run(const std::string& bytes, TextForm form = TextForm::Plain) {
    std::ofstream(folder / "in", std::ios::binary) << bytes;
    return RedactTextFile(folder / "in", folder / "out", redactor, latin1, form);
  }
  std::string Out() const {
    std::ifstream in(folder / "out", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path folder;
  Latin1 latin1;
  IcuUnicodeText unicode;
  Redactor redactor{ZeroHash, unicode, {}};
};

TEST_F(TextFile, EachEncodingIsRedactedAndWrittenBackAsItCame) {
  const struct {
    const char* name;
    std::string in;
    std::string out;
    const char* encoding;
  } cases[] = {
      {"UTF-8", "joined ZelqoCorp at 10.1.2.3\r\n\xC3\xA9t\xC3\xA9\n",
       "joined network-1 at 198.18.0.3\r\n\xC3\xA9t\xC3\xA9\n", "UTF-8"},
      {"UTF-8 with its mark", "\xEF\xBB\xBFZelqoCorp", "\xEF\xBB\xBFnetwork-1", "UTF-8"},
      {"UTF-16LE", "\xFF\xFE" + Utf16Le("ssid ZelqoCorp\r\n"), "\xFF\xFE" + Utf16Le("ssid network-1\r\n"), "UTF-16LE"},
      // 0xE9 alone is no UTF-8: the ANSI code page reads it.
      {"ANSI", "caf\xE9 ZelqoCorp\n", "caf\xE9 network-1\n", "the ANSI code page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TextFileResult result = Run(c.in);
    EXPECT_EQ(result.outcome, TextFileOutcome::Redacted);
    EXPECT_EQ(result.detail, c.encoding);
    EXPECT_EQ(Out(), c.out);
  }
}

TEST_F(TextFile, WhatIsNotTextIsLeftOut) {
  const struct {
    const char* name;
    std::string in;
  } cases[] = {
      {"zero bytes", std::string("MZ\x90\0\x03\0\0\0", 8)},
      {"control bytes", "abc\x01\x02ZelqoCorp"},
      {"a control byte among many readable ones",
       std::string(37, 'a') + "\t\f\x1B\r\n\x7F" + "\x1F" + std::string(40, 'b')},
      {"UTF-16BE", "\xFE\xFF" + std::string("\0Z", 2)},
      {"UTF-16LE of an odd length",
       "\xFF\xFE"
       "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(folder / "out");
    EXPECT_EQ(Run(c.in).outcome, TextFileOutcome::NotText);
    EXPECT_FALSE(fs::exists(folder / "out"));
  }
}

// Tabs, form feeds, escapes (a terminal's colours) and line breaks are
// text, wherever they stand.
TEST_F(TextFile, TheControlsOfTextAreText) {
  std::string in;
  for (int i = 0; i < 20; ++i) in += std::string(i, 'x') + "\t\f\x1B[1mZ\x1B[0m\r\n";
  EXPECT_EQ(Run(in).outcome, TextFileOutcome::Redacted);
  EXPECT_EQ(Out(), in);
}

TEST_F(TextFile, AFileOfManyPiecesComesOutWhole) {
  std::string in, out;
  for (int i = 0; i < 120000; ++i) {
    in += "line " + std::to_string(i) + " ZelqoCorp\n";
    out += "line " + std::to_string(i) + " network-1\n";
  }
  ASSERT_GT(in.size(), 2u << 20) << "more than one piece";
  EXPECT_EQ(Run(in).outcome, TextFileOutcome::Redacted);
  EXPECT_EQ(Out(), out);
}

// A file that is no longer text when it is redacted (it changed after it
// was examined) leaves nothing behind, whether the first piece or one read
// ahead while the pieces before it were redacted is the one that changed.
TEST_F(TextFile, AFileChangedSinceItWasExaminedLeavesNothing) {
  std::string lines;
  for (int i = 0; i < 120000; ++i) lines += "line " + std::to_string(i) + " ZelqoCorp\n";
  for (const std::size_t at : {std::size_t{10}, lines.size() - 10}) {
    SCOPED_TRACE(at);
    std::ofstream(folder / "in", std::ios::binary) << lines;
    const ExaminedFile examined = LearnFromTextFile(folder / "in", redactor, latin1);
    ASSERT_EQ(examined.outcome, TextFileOutcome::Redacted);
    std::string changed = lines;
    changed[at] = '\0';
    std::ofstream(folder / "in", std::ios::binary) << changed;
    const TextFileResult result =
        RedactTextFile(folder / "in", folder / "out", redactor, latin1, TextForm::Plain, &examined);
    EXPECT_EQ(result.outcome, TextFileOutcome::NotText);
    EXPECT_EQ(result.detail, "changed while it was read");
    EXPECT_FALSE(fs::exists(folder / "out"));
  }
}

// A line far longer than a piece: every cut falls inside a name, which the
// overlap of the pieces still sees whole.
TEST_F(TextFile, ALineLongerThanAPieceLosesNoValueAtItsCuts) {
  std::string in, out;
  while (in.size() < (9u << 20)) {
    in += "ZelqoCorp ";
    out += "network-1 ";
  }
  EXPECT_EQ(Run(in + "\n").outcome, TextFileOutcome::Redacted);
  EXPECT_EQ(Out(), out + "\n");
}

// One stray byte does not make a UTF-8 file ANSI: its UTF-8 names are found,
// its stray bytes written back as they were.
TEST_F(TextFile, StrayBytesInUtf8AreKeptAndTheRestReadAsUtf8) {
  redactor.AddName(u"Stra\u00c3\u009fe", RedactedKind::NetworkName);
  redactor.NamePseudonym(RedactedKind::NetworkName, u"ZelqoCorp");
  const TextFileResult result =
      Run("Stra\xC3\x9F"
          "e \xFF ZelqoCorp \xC3\xA9\xE2\n");
  EXPECT_EQ(result.outcome, TextFileOutcome::Redacted);
  EXPECT_EQ(result.detail, "UTF-8 with 2 stray bytes kept");
  EXPECT_EQ(Out(), "network-2 \xFF network-1 \xC3\xA9\xE2\n");
}

std::string HexPairs(std::string_view bytes) {
  std::string out;
  for (const char b : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02x,", static_cast<unsigned char>(b));
    out += pair;
  }
  out.pop_back();
  return out;
}

// The registry editor writes strings with variables, string lists and binary
// values as hex bytes: each is decoded, redacted and written back so.
TEST_F(TextFile, TheRegistryEditorsHexValuesAreRedactedInTheirForm) {
  const std::string path = Utf16Le("C:\\Users\\alice\\AppData");  // REG_EXPAND_SZ's UTF-16LE bytes
  const std::string list = Utf16Le("Guest") + std::string(2, '\0') + Utf16Le("ZelqoCorp") + std::string(4, '\0');
  const std::string binary = std::string("\x01\x02") + std::string("\x00\x1b\x21\xa0\x05\x3c", 6) + "\x7f";
  const std::string in =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelqo]\r\n"
      "\"Folder\"=hex(2):" +
      HexPairs(path.substr(0, 20)) + ",\\\r\n  " + HexPairs(path.substr(20)) +
      "\r\n\"Known\"=hex(7):" + HexPairs(list) + "\r\n\"Mac\"=hex:" + HexPairs(binary) +
      "\r\n\"Other\"=hex:01,02\r\n\"Plain\"=\"ZelqoCorp\"\r\n";
  XmlElement report;
  report.children.push_back({u"BSSID", {}, u"00:1B:21:A0:05:3C", {}});
  redactor.Learn(report);
  EXPECT_EQ(Run("\xFF\xFE" + Utf16Le(in)).outcome, TextFileOutcome::Redacted);
  const std::string redactedPath = Utf16Le("C:\\Users\\user-1\\AppData");
  const std::string redactedList =
      Utf16Le("Guest") + std::string(2, '\0') + Utf16Le("network-1") + std::string(4, '\0');
  const std::string out = Out();
  ASSERT_GE(out.size(), 2u);
  const std::string text = out.substr(2);
  std::string ascii;
  for (std::size_t i = 0; i < text.size(); i += 2) ascii += text[i];
  // The lines the editor's width breaks, joined.
  std::string folded = ascii;
  for (std::size_t at = folded.find(",\\\r\n  "); at != std::string::npos; at = folded.find(",\\\r\n  "))
    folded.replace(at, 6, ",");
  EXPECT_NE(folded.find("\"Folder\"=hex(2):" + HexPairs(redactedPath) + "\r\n"), std::string::npos) << ascii;
  EXPECT_NE(folded.find("\"Known\"=hex(7):" + HexPairs(redactedList) + "\r\n"), std::string::npos) << ascii;
  EXPECT_EQ(folded.find(HexPairs(std::string("\x00\x1b\x21\xa0\x05\x3c", 6))), std::string::npos) << ascii;
  EXPECT_NE(folded.find("\"Mac\"=hex:01,02,00,1b,21,"), std::string::npos) << ascii;
  EXPECT_NE(ascii.find("\"Other\"=hex:01,02\r\n\"Plain\"=\"network-1\"\r\n"), std::string::npos) << ascii;
  for (std::size_t at = 0; (at = ascii.find("\r\n", at)) != std::string::npos; at += 2) {
    const std::size_t start = ascii.rfind("\n", at - 1);
    EXPECT_LE(at - (start == std::string::npos ? 0 : start + 1), 80u) << "the editor's width";
  }
}

TEST_F(TextFile, MarkupKeepsItsNamesAndRedactsItsValues) {
  redactor.AddName(u"Value", RedactedKind::NetworkName);
  const TextFileResult result =
      Run("<Value Name=\"ZelqoCorp\">Value 10.1.2.3</Value><![CDATA[ZelqoCorp]]>", TextForm::Markup);
  EXPECT_EQ(result.outcome, TextFileOutcome::Redacted);
  EXPECT_EQ(Out(), "<Value Name=\"network-1\">network-2 198.18.0.3</Value><![CDATA[network-1]]>");
  // Comments, processing instructions, and secrets whole.
  Run("<!-- ZelqoCorp --><?note ZelqoCorp?><WLANProfile><keyMaterial>hunter2</keyMaterial>"
      "<a password=\"x\" b='ZelqoCorp'/></WLANProfile>",
      TextForm::Markup);
  EXPECT_EQ(Out(),
            "<!-- network-1 --><?note network-1?><WLANProfile><keyMaterial>[redacted]</keyMaterial>"
            "<a password=\"[redacted]\" b='network-1'/></WLANProfile>");
  // Each counted in the summary, as a secret the rules find is.
  const RedactedCount& secrets = redactor.counts()[static_cast<std::size_t>(RedactedKind::Secret)];
  EXPECT_EQ(secrets.values, 2u);
  EXPECT_EQ(secrets.places, 2u);
}

}  // namespace
}  // namespace ulhost
