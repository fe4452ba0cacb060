// The registry export against the real registry and the real registry
// editor under Wine, and the report's registry section through the DLL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "base/utf8_text.h"
#include "platform/child_process.h"
#include "platform/owners.h"
#include "platform/port.h"
#include "registry_xml/registry_xml_element.h"
#include "registry_xml/registry_xml_exporter.h"
#include "registry_xml/registry_xml_writer.h"
#include "tests/e2e/e2e_support.h"

namespace wifi::e2e {
namespace {

// Checks the XML registry export against two independent readers. Fixtures fill real keys,
// ExportIntoFile writes them as XML, and the result is compared either with the registry editor's
// own text export or with what an XML parser reads back. For the first comparison ParseExport and
// ParseEditorExport reduce both files to the same nested map, with Expected turning the editor's
// types and bytes into the text the XML must show. Further tests check the error codes of the
// registry, file and process ports, and the last group drives the export through the DLL, whose
// files land in TEMP under the current directory.
constexpr const wchar_t* kTreeKey = L"Software\\WiFiProviderRegistryE2E";
// The same key as kTreeKey, with the root written out as ExportKey takes it; the two must change
// together.
constexpr const char* kTreePath = "HKEY_CURRENT_USER\\Software\\WiFiProviderRegistryE2E";

// Registry names ignore case, so both parsers pass key paths and value names through here before
// using them as map keys.
std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// Copies UTF-16 units one for one, which relies on the 16-bit wchar_t of Windows; a surrogate pair
// stays two units.
std::wstring FromUtf8(const std::string& text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

// One value as the export shows it: its type name ("-" when the attribute is
// left out) and its text, both UTF-8.
struct Shown {
  std::string datatype;
  std::string text;
  bool operator==(const Shown&) const = default;
};
using Values = std::map<std::wstring, Shown>;  // by lower-cased name
using Keys = std::map<std::wstring, Values>;   // by lower-cased full path

// Goes through the text once and does not look again at what it has produced, so "&amp;lt;"
// becomes "&lt;" and not "<". A reference outside the table is copied as it stands and shows up as
// a difference in the comparison.
std::string Unescaped(const std::string& text) {
  std::string plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const struct {
      const char* entity;
      char c;
    } entities[] = {{"&amp;", '&'}, {"&quot;", '"'}, {"&lt;", '<'}, {"&#9;", '\t'}, {"&#10;", '\n'}, {"&#13;", '\r'}};
    bool replaced = false;
    for (const auto& e : entities) {
      if (text.compare(at, std::strlen(e.entity), e.entity) == 0) {
        plain.push_back(e.c);
        // The loop's own increment takes the last character: for "&#10;" this adds 4 and the loop
        // adds 1.
        at += std::strlen(e.entity) - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) plain.push_back(text[at]);
  }
  return plain;
}

// The attributes of one tag; values hold no raw double quote, tab or line
// end, but may hold ">".
std::map<std::string, std::string> Attributes(const std::string& tag) {
  std::map<std::string, std::string> attributes;
  // Each pass starts at the space before an attribute name and continues behind the closing quote,
  // so a space inside a value is not taken for the start of another attribute. In name="a b"
  // value="x" the second pass starts at the space before value.
  for (std::size_t at = tag.find(' '); at != std::string::npos && at < tag.size(); at = tag.find(' ', at)) {
    const std::size_t equals = tag.find("=\"", at);
    const std::size_t end = equals == std::string::npos ? std::string::npos : tag.find('"', equals + 2);
    if (end == std::string::npos) break;
    // References are decoded after the value has been cut out; decoded earlier, a "&quot;" would
    // look like the closing quote.
    attributes[tag.substr(at + 1, equals - at - 1)] = Unescaped(tag.substr(equals + 2, end - equals - 2));
    at = end + 1;
  }
  return attributes;
}

// The keys and values of a registry XML document. Every tag stands on a
// line of its own, indented by its depth, and is one of the document's
// tag forms.
Keys ParseExport(const std::string& document) {
  Keys keys;
  // The names of the elements open at this point, outermost first; its size gives the expected
  // indentation and its joined form the map key.
  std::vector<std::wstring> path;
  const auto joined = [&path] {
    std::wstring full;
    for (const auto& part : path) full += (full.empty() ? L"" : L"\\") + part;
    return Lower(full);
  };
  std::size_t at = 0;
  while (at < document.size()) {
    const std::size_t open = document.find('<', at);
    if (open == std::string::npos) break;
    EXPECT_EQ(document.find_first_not_of(' ', at), open) << "text between tags at " << at;
    const std::size_t indent = open - at;
    std::size_t close = open;
    // Looks for the closing ">" outside quotes, because an attribute value may hold a raw one, as
    // the fixture's "<tag>" text does.
    for (bool quoted = false; close < document.size() && (quoted || document[close] != '>'); ++close) {
      if (document[close] == '"') quoted = !quoted;
    }
    EXPECT_EQ(document.compare(close + 1, 2, "\r\n"), 0) << "tag without its line end at " << open;
    const std::string tag = document.substr(open, close + 1 - open);
    // Steps over ">" and the two characters of the line end, so that the next indentation is
    // counted from the start of a line.
    at = close + 3;
    const auto attributes = Attributes(tag);
    const bool empty = tag.compare(tag.size() - 2, 2, "/>") == 0;
    if (tag.rfind("<Registry_Key ", 0) == 0) {
      // The outermost key stands at column 2, before its name is pushed. Its end tag is checked
      // while the name is still on the path, hence size + 1 there, which is 2 again.
      EXPECT_EQ(indent, path.size() + 2) << tag;
      path.push_back(FromUtf8(attributes.at("name")));
      // Creates the entry even if no value follows, so that keys without values take part in the
      // comparison as well.
      keys[joined()];
      // A self-closing element gets no end tag later, so its name has to leave the path here.
      if (empty) path.pop_back();
    } else if (tag == "</Registry_Key>") {
      EXPECT_EQ(indent, path.size() + 1) << tag;
      if (!path.empty()) path.pop_back();
    } else if (tag.rfind("<Registry_Value ", 0) == 0) {
      EXPECT_EQ(indent, path.size() + 2) << tag;
      const auto type = attributes.find("Datatype");
      // A missing name or value attribute makes at() throw, which fails the test instead of
      // comparing a made-up text.
      keys[joined()][Lower(FromUtf8(attributes.at("name")))] = {type == attributes.end() ? "-" : type->second,
                                                                attributes.at("value")};
    } else {
      EXPECT_TRUE(tag == "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" || tag == "<Windows_Registry>" ||
                  tag == "</Windows_Registry>")
          << tag;
    }
  }
  EXPECT_TRUE(path.empty()) << "elements left open";
  return keys;
}

// The registry editor's text export, UTF-16 with a byte-order mark.
std::wstring EditorText(const std::string& bytes) {
  EXPECT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xff\xfe");
  // The two bytes of the mark are left out and the rest is copied as little-endian 16-bit units;
  // an odd last byte would be dropped.
  std::wstring text((bytes.size() - 2) / 2, L'\0');
  std::memcpy(text.data(), bytes.data() + 2, text.size() * 2);
  return text;
}

// A quoted text with the editor's escapes; `at` moves past it.
std::wstring Quoted(const std::wstring& line, std::size_t& at) {
  std::wstring text;
  // On entry the position is at the opening quote. A backslash is dropped and the character after
  // it taken as it is, so a\\b reads as a\b and an escaped quote does not end the text. On return
  // the position is just behind the closing quote.
  for (++at; at < line.size() && line[at] != L'"'; ++at) {
    if (line[at] == L'\\' && at + 1 < line.size()) ++at;
    text.push_back(line[at]);
  }
  ++at;
  return text;
}

std::vector<std::uint8_t> HexBytes(const std::wstring& text) {
  std::vector<std::uint8_t> bytes;
  // Two digits and a comma make a step of three: "00,0a,ff" gives three bytes, and a value without
  // data gives none.
  for (std::size_t at = 0; at + 2 <= text.size(); at += 3) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16)));
  }
  return bytes;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  // Room for the longest piece: a space, two digits and the terminator.
  char digits[4];
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::snprintf(digits, sizeof digits, at ? " %02x" : "%02x", bytes[at]);
    text += digits;
  }
  return text;
}

std::wstring WideData(const std::vector<std::uint8_t>& bytes) {
  // Zeros inside the data stay in the text, since the multi-string case needs them as separators;
  // an odd last byte is dropped.
  std::wstring text(bytes.size() / 2, L'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

// Without a zero, find returns npos and substr keeps the whole text, which the Link value needs
// because it is stored without a terminator.
std::wstring UpToZero(const std::wstring& text) { return text.substr(0, text.find(L'\0')); }

// `key` exported by the shared exporter into a document of its own at `xmlPath`,
// as the registry section writes the class export.
KeyExport ExportIntoFile(const std::wstring& xmlPath, const std::string& key) {
  auto& port = platform::SystemPort();
  RegistryXmlWriter writer(port.files, port.codePages);
  writer.SetFileName(Narrow(xmlPath));
  const RegistryXmlElement root("Windows_Registry");
  root.WriteStartTag(writer);
  // The outcome is kept until the end tag is written and the writer closed, so the file is a
  // complete document whatever ExportKey returned, and callers can read it at once.
  const KeyExport outcome = SharedRegistryXmlExporter().ExportKey(port, writer, key);
  root.WriteEndTag(writer);
  writer.Close();
  return outcome;
}

// What the export has to show for a value the editor shows with this type
// and these bytes, named or not: the value formats, written out
// independently here.
Shown Expected(std::uint32_t type, const std::vector<std::uint8_t>& data) {
  const auto little = [&data](std::size_t count) {
    std::uint64_t value = 0;
    // Builds the number from the highest byte down: the fixture's 8, 7, 6, 5, 4, 3, 2, 0xf1 become
    // 0xf102030405060708. Data shorter than count makes at() throw.
    for (std::size_t at = count; at-- > 0;) value = value << 8 | data.at(at);
    return value;
  };
  char text[64];
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      return {type == REG_SZ ? "REG_SZ" : "REG_EXPAND_SZ", Narrow(UpToZero(WideData(data)))};
    case REG_LINK:
      // A link is shown under the plain string type, so its original type cannot be told from the
      // export.
      return {"REG_SZ", Narrow(UpToZero(WideData(data)))};
    case REG_BINARY:
      return {"REG_BINARY", Hex(data)};
    case REG_RESOURCE_LIST:
      return {"REG_RESOURCE_LIST", Hex(data)};
    case REG_FULL_RESOURCE_DESCRIPTOR:
      return {"", Hex(data)};
    case REG_RESOURCE_REQUIREMENTS_LIST:
      return {"REG_RESOURCE_REQUIREMENTS_LIST", Hex(data)};
    case REG_DWORD: {
      const auto value = static_cast<std::uint32_t>(little(4));
      // The bits are shown twice, in hexadecimal and as a signed decimal: 0xffffffff gives
      // "0xffffffff (-1)".
      std::snprintf(text, sizeof text, "0x%08x (%d)", value, static_cast<int>(value));
      return {"REG_DWORD", text};
    }
    case REG_DWORD_BIG_ENDIAN: {
      // The editor lists these bytes in stored order, so the first is the highest: 01 02 03 04
      // gives "0x01020304 (16909060)". The type shown is that of an ordinary DWORD.
      const std::uint32_t value = data.at(0) << 24 | data.at(1) << 16 | data.at(2) << 8 | data.at(3);
      std::snprintf(text, sizeof text, "0x%08x (%d)", value, static_cast<int>(value));
      return {"REG_DWORD", text};
    }
    case REG_QWORD:
      std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(little(8)));
      return {"REG_QWORD", text};
    case REG_MULTI_SZ: {
      // The trailing zeros, the last string's and the list's own, are removed first; the zeros
      // that remain separate strings and become line ends.
      std::wstring joined = WideData(data);
      while (!joined.empty() && joined.back() == L'\0') joined.pop_back();
      std::string shown;
      // Converts one unit at a time, which suits text without surrogate pairs, such as the
      // fixture's. Two zeros in a row give two line ends, so an empty string in the middle shows
      // as an empty line.
      for (wchar_t c : joined) shown += c == L'\0' ? "\r\n" : Narrow(std::wstring(1, c));
      return {"REG_MULTI_SZ", shown};
    }
    default: {
      // The remaining types are shown as text up to the first zero: the None value's 'n', 'o', 0
      // reads "no".
      std::string narrow(data.begin(), data.end());
      return {type == 0 ? "-" : "", narrow.substr(0, narrow.find('\0'))};
    }
  }
}

// The editor's export read into the form the registry XML export shows.
Keys ParseEditorExport(const std::wstring& text) {
  Keys keys;
  std::wstring key;
  std::vector<std::wstring> lines;
  // The first loop splits the text and joins continued values; the second reads whole entries, so
  // it does not have to deal with a value spread over lines.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(L"\r\n", at);
    // A last line without a line end runs to the end of the text; the step of two then passes the
    // size and ends the loop.
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(at, end - at);
    at = end + 2;
    // A long hexadecimal value goes on over lines ending with a backslash.
    if (!lines.empty() && !lines.back().empty() && lines.back().back() == L'\\' &&
        lines.back().find(L"=hex") != std::wstring::npos) {
      // Takes off the backslash and the next line's leading spaces, so the bytes run on without a
      // gap. If the added part ends with a backslash too, the following line is joined in the same
      // way.
      lines.back().pop_back();
      lines.back() += line.substr(line.find_first_not_of(L' '));
    } else {
      lines.push_back(line);
    }
  }
  for (const std::wstring& line : lines) {
    if (line.empty() || line.rfind(L"Windows Registry Editor", 0) == 0) continue;
    if (line.front() == L'[') {
      key = Lower(line.substr(1, line.size() - 2));
      keys[key];
      continue;
    }
    std::size_t at = 0;
    // The editor writes the unnamed value as @, while the XML export calls it "(Default)";
    // lower-cased, both end up under the same map key.
    const bool unnamed = line.front() == L'@';
    const std::wstring name = unnamed ? L"(default)" : Lower(Quoted(line, at));
    // For the unnamed value "@=" takes two characters; otherwise Quoted has stopped at the equals
    // sign and one more step reaches the data.
    at = unnamed ? 2 : at + 1;
    const std::wstring data = line.substr(at);
    std::uint32_t type = REG_SZ;
    std::vector<std::uint8_t> bytes;
    if (data.front() == L'"') {
      std::size_t from = 0;
      // The editor leaves the terminator out of its quoted form; it is put back so that the bytes
      // are those of the stored string.
      std::wstring value = Quoted(data, from) + L'\0';
      bytes.resize(value.size() * 2);
      std::memcpy(bytes.data(), value.data(), bytes.size());
    } else if (data.rfind(L"dword:", 0) == 0) {
      type = REG_DWORD;
      const auto value = static_cast<std::uint32_t>(std::stoul(data.substr(6), nullptr, 16));
      // Copied in memory order, lowest byte first on this platform, which is the order Expected
      // reads a DWORD in.
      bytes.resize(4);
      std::memcpy(bytes.data(), &value, 4);
    } else if (data.rfind(L"hex:", 0) == 0) {
      type = REG_BINARY;
      bytes = HexBytes(data.substr(4));
    } else {
      const std::size_t close = data.find(L"):");
      EXPECT_EQ(data.rfind(L"hex(", 0), 0u) << Narrow(line);
      // The type number stands in parentheses in hexadecimal: hex(b) is type 11, REG_QWORD, and
      // the fixture's unknown type appears as hex(20).
      type = static_cast<std::uint32_t>(std::stoul(data.substr(4, close - 4), nullptr, 16));
      bytes = HexBytes(data.substr(close + 2));
    }
    keys[key][name] = Expected(type, bytes);
  }
  return keys;
}

class RegistryExportE2E : public ::testing::Test {
 protected:
  RegistryExportE2E() {
    // The values cover the registry's types and the awkward data for both formats: markup for the
    // XML, quotes and backslashes for the editor, zeros inside binary data, a link without a
    // terminator and binary data of no length.
    tree_.SetString(L"", L"the default");
    tree_.SetString(L"Text", L"a&b \"quoted\" <tag> caf\x00e9 back\\slash");
    // Written as raw bytes so that the type can be chosen; Wide supplies the terminator that a
    // stored string carries.
    tree_.SetBinary(L"Expand", REG_EXPAND_SZ, Wide(L"%SystemRoot%\\x"));
    tree_.SetBinary(L"Binary", REG_BINARY, {0x00, 0x0a, 0xff});
    tree_.SetBinary(L"EmptyBinary", REG_BINARY, {});
    tree_.SetDword(L"Dword", 0xffffffff);
    tree_.SetBinary(L"BigEndian", REG_DWORD_BIG_ENDIAN, {0x01, 0x02, 0x03, 0x04});
    tree_.SetBinary(L"Link", REG_LINK, {'L', 0, 'n', 0, 'k', 0});
    tree_.SetMultiString(L"Multi", {L"first", L"", L"th\x00e9rd"});
    tree_.SetBinary(L"ResourceList", REG_RESOURCE_LIST, {0x01, 0x02});
    tree_.SetBinary(L"FullDescriptor", REG_FULL_RESOURCE_DESCRIPTOR, {'f', 'd', 0, 'x'});
    tree_.SetBinary(L"Requirements", REG_RESOURCE_REQUIREMENTS_LIST, {0xfe});
    tree_.SetBinary(L"Qword", REG_QWORD, {8, 7, 6, 5, 4, 3, 2, 0xf1});
    tree_.SetBinary(L"None", REG_NONE, {'n', 'o', 0});
    tree_.SetBinary(L"Unknown", 0x20, {'u', 0});
    tree_.SetString(L"q\"<&\x00e9", L"name with markup");
    sub_.SetDword(L"Inner", 7);
  }

  static std::vector<BYTE> Wide(const std::wstring& text) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    // One unit beyond size() is included; c_str() guarantees that it is a readable zero.
    return std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
  }

  // Members are built in this order and destroyed in reverse, so the parent key is made before the
  // keys below it and released after them.
  ScopedKey tree_{HKEY_CURRENT_USER, kTreeKey};
  // Two levels at once, which leaves Sub as a key without values between its parent and Deeper.
  ScopedKey sub_{HKEY_CURRENT_USER, std::wstring(kTreeKey) + L"\\Sub\\Deeper"};
  ScopedKey empty_{HKEY_CURRENT_USER, std::wstring(kTreeKey) + L"\\Empty"};
  ScopedDirectory directory_;
};

TEST_F(RegistryExportE2E, ExportKeyShowsWhatTheRegistryEditorExports) {
  auto& port = platform::SystemPort();
  const std::wstring xmlPath = directory_.path() + L"\\export.xml";
  EXPECT_EQ(ExportIntoFile(xmlPath, kTreePath), KeyExport::kComplete);
  const std::wstring regPath = directory_.path() + L"\\export.reg";
  wchar_t windows[MAX_PATH];
  // The editor is started by its full path in the Windows directory and gets an absolute output
  // path, so neither depends on the current directory.
  GetWindowsDirectoryW(windows, MAX_PATH);
  // The child must have ended before its file is read. The strings built in the arguments live
  // until the end of this full expression, so the pointers stay valid during the call; the casts
  // rely on wchar_t and char16_t both having 16 bits.
  EXPECT_EQ(platform::RunChild(port,
                               reinterpret_cast<const char16_t*>((std::wstring(windows) + L"\\regedit.exe").c_str()),
                               reinterpret_cast<const char16_t*>(
                                   (L"regedit /e " + regPath + L" HKEY_CURRENT_USER\\" + kTreeKey).c_str()),
                               platform::kChildDeadlines.registryEditor),
            platform::ChildEnd::kEnded);

  Keys exported = ParseExport(ReadFileBytes(xmlPath));
  // The path elements above the exported key carry no values of their own.
  for (const wchar_t* above : {L"hkey_current_user", L"hkey_current_user\\software"}) {
    EXPECT_TRUE(exported.count(above) == 1 && exported[above].empty()) << Narrow(above);
    // Removed because the editor's text begins at the exported key; left in, they would upset the
    // count of keys at the end.
    exported.erase(above);
  }
  const Keys edited = ParseEditorExport(EditorText(ReadFileBytes(regPath)));
  // With nothing parsed, the loops below would pass without comparing anything.
  ASSERT_FALSE(edited.empty());
  for (const auto& [key, values] : edited) {
    SCOPED_TRACE(Narrow(key));
    // Has to stop the test here: operator[] below would add an entry for a missing key and so
    // spoil the final count.
    ASSERT_EQ(exported.count(key), 1u);
    for (const auto& [name, shown] : values) {
      SCOPED_TRACE(Narrow(name));
      ASSERT_EQ(exported[key].count(name), 1u);
      EXPECT_EQ(exported[key][name].datatype, shown.datatype);
      EXPECT_EQ(exported[key][name].text, shown.text);
    }
    // The loops follow the editor's entries, so a value found only in the XML shows up just in
    // this count; the count after the loop does the same for keys.
    EXPECT_EQ(exported[key].size(), values.size());
  }
  EXPECT_EQ(exported.size(), edited.size());
}

// Names and texts outside the ANSI code page, characters XML cannot carry
// and the value forms that once lost data, exported and read back with
// expat. tests/e2e/CMakeLists.txt runs the case once more under the
// double-byte code page 932.
constexpr const wchar_t* kNamesKey = L"Software\\WiFiProviderNamesE2E";

class RegistryNamesE2E : public ::testing::Test {
 protected:
  RegistryNamesE2E() {
    root_.SetDword(L"", 1);
    root_.SetString(L"0\u5024\u306e\u540d\u524d", L"omega\u03a9");
    root_.SetString(L"omega\u03a9", L"\u65e5\u672c\u8a9e \U0001F600");
    root_.SetString(L"caf\u00e9", L"caf\u00e9");
    // The literal is split because a hexadecimal escape takes as many digits as follow: "\x01b"
    // would be one character, not a control character and a b.
    root_.SetString(L"control\x01",
                    L"a\x01"
                    L"b\x1f"
                    L"c");
    root_.SetString((L"lone" + std::wstring(1, wchar_t(0xD800))).c_str(), L"x");
    root_.SetBinary(L"None", REG_NONE, {0x01, 0x02});
    root_.SetBinary(L"Multi", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0});  // the list's own zero missing
    root_.SetBinary(L"Full", REG_FULL_RESOURCE_DESCRIPTOR, {0x01, 0x02});
    deep_.SetString(L"inner", L"\u03a9");
  }

  static std::wstring Path(const wchar_t* subkey) { return std::wstring(kNamesKey) + L"\\" + subkey; }

  ScopedKey root_{HKEY_CURRENT_USER, kNamesKey};
  ScopedKey first_{HKEY_CURRENT_USER, Path(L"0\u30c7\u30fc\u30bf\u8a2d")};
  ScopedKey second_{HKEY_CURRENT_USER, Path(L"b")};
  ScopedKey third_{HKEY_CURRENT_USER, Path(L"c")};
  ScopedKey deep_{HKEY_CURRENT_USER, Path(L"\u65e5\u672c\u8a9e\U0001F600")};
  ScopedDirectory directory_;
};

const ulhost::XmlElement* NamedChild(const ulhost::XmlElement& parent, std::u16string_view name) {
  // Compares names exactly, unlike the lower-cased maps above. The result points into the parsed
  // document and is good only while that document exists; null means there is no such child.
  for (const ulhost::XmlElement* child : parent.Children(u"Registry_Key")) {
    if (const std::u16string* attribute = child->Attribute(u"name"); attribute && *attribute == name) return child;
  }
  return nullptr;
}

// A registry call that fails gives the system's own reason.
TEST_F(RegistryExportE2E, FailedRegistryCallsGiveTheSystemsCode) {
  platform::Registry& registry = platform::SystemPort().registry;
  const std::u16string path(kTreeKey, kTreeKey + std::wcslen(kTreeKey));
  const auto missing = registry.OpenKey(platform::kCurrentUser, path + u"\\Missing", platform::kKeyRead);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.code(), ERROR_FILE_NOT_FOUND);
  const platform::RegistryKey key = platform::OpenKey(registry, platform::kCurrentUser, path, platform::kKeyRead);
  ASSERT_TRUE(key);
  const auto noValue = registry.ReadValue(key.get(), u"NoSuchValue", 64);
  EXPECT_FALSE(noValue);
  EXPECT_EQ(noValue.code(), ERROR_FILE_NOT_FOUND);
  // The last argument is the largest size accepted, in bytes: a DWORD needs 4, so 2 is refused
  // with ERROR_MORE_DATA, while 4 just suffices below.
  const auto tooLong = registry.ReadValue(key.get(), u"Dword", 2);
  EXPECT_FALSE(tooLong);
  EXPECT_EQ(tooLong.code(), ERROR_MORE_DATA);
  const auto dword = registry.ReadValue(key.get(), u"Dword", 4);
  ASSERT_TRUE(dword);
  EXPECT_EQ(dword.code(), kSuccess);
  EXPECT_EQ(*dword, (std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xff}));
}

// A file call that fails gives the system's own reason; one that works
// writes and reads the bytes back.
TEST(FilePortE2E, FailedFileCallsGiveTheSystemsCode) {
  platform::Files& files = platform::SystemPort().files;
  const ScopedDirectory directory;
  const std::u16string folder(directory.path().begin(), directory.path().end());
  const auto unread = files.ReadUnits(folder + u"\\missing.txt", 16);
  EXPECT_FALSE(unread);
  EXPECT_EQ(unread.code(), ERROR_FILE_NOT_FOUND);
  // The parent folder is missing here, which the system reports as ERROR_PATH_NOT_FOUND, unlike
  // the missing file in an existing folder above.
  const auto uncreated = files.CreateNew(folder + u"\\no such folder\\file.txt");
  EXPECT_FALSE(uncreated);
  EXPECT_EQ(uncreated.code(), ERROR_PATH_NOT_FOUND);
  const std::u16string path = folder + u"\\file.txt";
  EXPECT_EQ(files.Inspect(path), platform::PathKind::kMissing);
  const auto created = files.CreateNew(path);
  ASSERT_TRUE(created);
  {
    const platform::OpenFile file(files, *created);
    // The length is passed because the literal holds zeros: four bytes are two little-endian
    // UTF-16 units and read back as "ab".
    EXPECT_TRUE(platform::Write(file, "a\0b\0", 4));
  }
  const auto read = files.ReadUnits(path, 16);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, u"ab");
  // A file is only ever made new.
  const auto again = files.CreateNew(path);
  EXPECT_FALSE(again);
  EXPECT_EQ(again.code(), ERROR_FILE_EXISTS);
  EXPECT_EQ(files.Inspect(path), platform::PathKind::kFile);
  EXPECT_EQ(files.Inspect(folder), platform::PathKind::kFolder);
  EXPECT_TRUE(files.Remove(path));
  EXPECT_EQ(files.Inspect(path), platform::PathKind::kMissing);
  EXPECT_EQ(files.Remove(path).code(), ERROR_FILE_NOT_FOUND);
}

// A program that cannot be started says why; one that runs is waited for
// until it ends.
TEST(ProcessPortE2E, AProgramThatCannotStartGivesTheSystemsCode) {
  platform::Processes& processes = platform::SystemPort().processes;
  const ScopedDirectory directory;
  const std::u16string folder(directory.path().begin(), directory.path().end());
  const auto missing = processes.Start(folder + u"\\missing.exe", u"missing.exe", {});
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.code(), ERROR_FILE_NOT_FOUND);
  const std::u16string system = platform::SystemPort().environment.SystemDirectory();
  // Begins as a failure, so the assertion below cannot pass unless the lambda has stored a started
  // program.
  auto ran = Result<platform::ProcessHandle>::Failed(ERROR_INVALID_FUNCTION);
  StartThroughWine([&] {
    ran = processes.Start(system + u"\\cmd.exe", u"cmd.exe /c exit 3", {});
    return static_cast<DWORD>(ran.code());
  });
  ASSERT_TRUE(ran) << "error " << ran.code();
  const platform::RunningProgram program(processes, *ran);
  // This wait has no deadline and relies on cmd.exe ending by itself; the exit status of 3 is not
  // examined.
  EXPECT_TRUE(processes.WaitForEnd(program.get(), INFINITE));
}

TEST_F(RegistryNamesE2E, EveryNameAndCharacterArrivesWellFormed) {
  wchar_t expected[16];
  // When the variable is set, the process has to run under that code page; otherwise the test
  // would pass without covering the case it was started for.
  if (GetEnvironmentVariableW(L"WIFI_EXPECT_ACP", expected, 16) != 0) {
    ASSERT_EQ(std::to_wstring(GetACP()), expected);
  }
  const std::wstring xmlPath = directory_.path() + L"\\names.xml";
  EXPECT_EQ(ExportIntoFile(xmlPath, "HKEY_CURRENT_USER\\Software\\WiFiProviderNamesE2E"), KeyExport::kComplete);
  const ulhost::XmlElement document = ParseXml(ReadFileBytes(xmlPath));
  // Starts at the root element and goes down one level per name, to the exported key itself.
  const ulhost::XmlElement* key = &document;
  for (std::u16string_view name : {u"HKEY_CURRENT_USER", u"Software", u"WiFiProviderNamesE2E"}) {
    key = NamedChild(*key, name);
    ASSERT_NE(key, nullptr) << Narrow(std::wstring(name.begin(), name.end()));
  }

  // Line ends come back as they were: the export writes them as character
  // references, which a reader does not normalise.
  const std::map<std::u16string, std::pair<std::u16string, std::u16string>> values = {
      {u"(Default)", {u"0x00000001 (1)", u"REG_DWORD"}},
      {u"0\u5024\u306e\u540d\u524d", {u"omega\u03a9", u"REG_SZ"}},
      {u"omega\u03a9", {u"\u65e5\u672c\u8a9e \U0001F600", u"REG_SZ"}},
      {u"caf\u00e9", {u"caf\u00e9", u"REG_SZ"}},
      {u"control\ufffd",
       {u"a\ufffd"
        u"b\ufffd"
        u"c",
        u"REG_SZ"}},
      {u"lone\ufffd", {u"x", u"REG_SZ"}},
      {u"None", {u"\ufffd\ufffd", u"-"}},
      {u"Multi", {u"a\r\nb", u"REG_MULTI_SZ"}},
      {u"Full", {u"01 02", u""}},
  };
  // Both sides are maps by name, so the order of the values does not matter, and comparing them
  // whole finds missing, extra and altered values alike.
  std::map<std::u16string, std::pair<std::u16string, std::u16string>> shown;
  for (const ulhost::XmlElement* value : key->Children(u"Registry_Value")) {
    const std::u16string* type = value->Attribute(u"Datatype");
    shown[*value->Attribute(u"name")] = {*value->Attribute(u"value"), type ? *type : u"-"};
  }
  EXPECT_EQ(shown, values);

  std::vector<std::u16string> subkeys;
  for (const ulhost::XmlElement* subkey : key->Children(u"Registry_Key"))
    subkeys.push_back(*subkey->Attribute(u"name"));
  // The order of enumeration is not under test; sorting by UTF-16 units brings the names into the
  // order of the list below.
  std::sort(subkeys.begin(), subkeys.end());
  EXPECT_EQ(subkeys,
            (std::vector<std::u16string>{u"0\u30c7\u30fc\u30bf\u8a2d", u"b", u"c", u"\u65e5\u672c\u8a9e\U0001F600"}));
  const ulhost::XmlElement* deep = NamedChild(*key, u"\u65e5\u672c\u8a9e\U0001F600");
  ASSERT_NE(deep, nullptr);
  ASSERT_EQ(deep->Children(u"Registry_Value").size(), 1u);
  EXPECT_EQ(*deep->Children(u"Registry_Value")[0]->Attribute(u"value"), u"\u03a9");
}

// The report's registry section through the DLL, in a folder of its own.
class RegistrySectionE2E : public ::testing::Test {
 protected:
  RegistrySectionE2E() {
    // Without an adapter library the report has a NoAdapter element, which the tests use to mark
    // where the registry section ends.
    UseSimulator(Simulator::None);
    common_.SetString(L"Common", L"in common");
    wireless_.SetDword(L"Level", 3);
    wimax_.SetString(L"WiMax", L"on");
    adapter_.SetString(L"DriverDesc", L"Bench adapter");
    // The TEMP paths are relative, so the tests create TEMP and look for the exports in the folder
    // entered here.
    directory_.Enter();
  }

  std::wstring Report(ProviderDll& dll) {
    // The capability is set before the report is asked for, since it is what turns the registry
    // section on.
    EXPECT_EQ(dll.SetCapabilities(L"<Capabilities><Capability><Name>GENREG</Name><Value>1</Value></Capability>"
                                  L"</Capabilities>",
                                  nullptr),
              0u);
    return dll.Report();
  }

  ScopedKey common_{HKEY_LOCAL_MACHINE, L"Software\\Zelqo\\WirelessCommon"};
  ScopedKey wireless_{HKEY_LOCAL_MACHINE, L"Software\\Zelqo\\Wireless"};
  ScopedKey wimax_{HKEY_LOCAL_MACHINE, L"Software\\Zelqo\\WiMax"};
  ScopedKey adapter_{HKEY_LOCAL_MACHINE,
                     L"System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\9999"};
  ScopedDirectory directory_;
};

// The five elements stand in this order with nothing between them, so one search checks names,
// order and the CLEANUP attribute together.
constexpr const wchar_t* kSection =
    L"<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WirelessCommon.txt</RC_FILE_TAG>"
    L"<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Wireless.txt</RC_FILE_TAG>"
    L"<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WindowsUninstall.txt</RC_FILE_TAG>"
    L"<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WiMax.txt</RC_FILE_TAG>"
    L"<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Drivers.xml</RC_FILE_TAG>";

// In the order of kSection. ExpectExportsWritten picks files by index: 0 to 3 are the editor's
// text exports and 4 is the XML document.
const wchar_t* const kFiles[] = {L"TEMP\\RegOutput_WirelessCommon.txt", L"TEMP\\RegOutput_Wireless.txt",
                                 L"TEMP\\RegOutput_WindowsUninstall.txt", L"TEMP\\RegOutput_WiMax.txt",
                                 L"TEMP\\RegOutput_Drivers.xml"};

void ExpectExportsWritten() {
  const struct {
    const wchar_t* file;
    const wchar_t* key;
    const wchar_t* value;
  } editorExports[] = {
      {kFiles[0], L"[hkey_local_machine\\software\\zelqo\\wirelesscommon]", L"\"common\"=\"in common\""},
      {kFiles[1], L"[hkey_local_machine\\software\\zelqo\\wireless]", L"\"level\"=dword:00000003"},
      {kFiles[2], L"[hkey_local_machine\\software\\microsoft\\windows\\currentversion\\uninstall]", L""},
      {kFiles[3], L"[hkey_local_machine\\software\\zelqo\\wimax]", L"\"wimax\"=\"on\""},
  };
  for (const auto& e : editorExports) {
    SCOPED_TRACE(Narrow(e.file));
    // The text is lower-cased before the search, which is why the keys and values in the table are
    // in lower case, data included.
    const std::wstring text = Lower(EditorText(ReadFileBytes(e.file)));
    EXPECT_NE(text.find(e.key), std::wstring::npos);
    EXPECT_NE(text.find(e.value), std::wstring::npos);
  }
  const Keys drivers = ParseExport(ReadFileBytes(kFiles[4]));
  const auto adapter = drivers.find(
      L"hkey_local_machine\\system\\currentcontrolset\\control\\class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\9999");
  ASSERT_NE(adapter, drivers.end());
  EXPECT_EQ(adapter->second.at(L"driverdesc"), (Shown{"REG_SZ", "Bench adapter"}));
}

TEST_F(RegistrySectionE2E, GenregWritesTheFiveFilesIntoTemp) {
  ASSERT_TRUE(CreateDirectoryW(L"TEMP", nullptr));
  // A program planted as "regedit.exe" in the current directory is never
  // the one that runs: it would write none of the exports.
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\hostname.exe").c_str(), L"regedit.exe", FALSE));
  ProviderDll dll;
  const std::wstring report = Report(dll);
  EXPECT_NE(report.find(std::wstring(kSection) + L"<NoAdapter/>"), std::wstring::npos) << Narrow(report);
  ExpectExportsWritten();
}

// A TEMP the exports cannot go into: no element names a file that is not
// there, and the report says why, last, after the provider's own errors.
TEST_F(RegistrySectionE2E, TempThatCannotTakeTheExportsIsAnError) {
  // The order of the cases matters: they share one folder, and the second leaves a file named TEMP
  // behind, after which TEMP would no longer be missing.
  const struct {
    const char* label;
    void (*arrange)();
    const wchar_t* reason;
  } cases[] = {
      {"missing", [] {}, L"the folder is missing"},
      {"a file",
       [] { ASSERT_TRUE(CloseHandle(CreateFileW(L"TEMP", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr))); },
       L"it is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.arrange();
    ProviderDll dll;
    const std::wstring report = Report(dll);
    // The search includes the backslash, so it finds file paths but not the "TEMP: " in the error
    // text itself.
    EXPECT_EQ(report.find(L"TEMP\\"), std::wstring::npos) << Narrow(report);
    const std::wstring error =
        std::wstring(L"<UL_ERROR>Registry exports could not be written to TEMP: ") + c.reason + L"</UL_ERROR>";
    // 16 is the length of the root's end tag with its line end, so the error has to be the very
    // last thing before it.
    EXPECT_EQ(report.substr(report.size() - error.size() - 16), error + L"</WiFiProvider>\n") << Narrow(report);
    for (const wchar_t* file : kFiles) EXPECT_FALSE(FileExists(file)) << Narrow(file);
  }
}

// A current directory longer than the system's path limit, which a child
// process does not inherit: the editor starts elsewhere and still writes
// into TEMP here.
TEST_F(RegistrySectionE2E, CurrentDirectoryBeyondThePathLimitStillGetsTheExports) {
  std::wstring deep = directory_.path();
  // Adds 41 characters per level and creates the folders one by one. From a path of 60 characters,
  // five levels give 265, the first length above 260.
  while (deep.size() <= MAX_PATH) {
    deep += L"\\" + std::wstring(40, L'd');
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  }
  ASSERT_TRUE(SetCurrentDirectoryW(deep.c_str()));
  ASSERT_TRUE(CreateDirectoryW(L"TEMP", nullptr));
  {
    ProviderDll dll;
    const std::wstring report = Report(dll);
    EXPECT_NE(report.find(std::wstring(kSection) + L"<NoAdapter/>"), std::wstring::npos) << Narrow(report);
    ExpectExportsWritten();
  }
  // Leaves the deep folder before the fixture is torn down, because Windows does not remove a
  // directory that is some process's current one.
  ASSERT_TRUE(SetCurrentDirectoryW(directory_.path().c_str()));
}

TEST_F(RegistrySectionE2E, SecondReportWritesEverythingAgain) {
  ASSERT_TRUE(CreateDirectoryW(L"TEMP", nullptr));
  ProviderDll dll;
  const std::wstring first = Report(dll);
  // Deleting the files proves that the first report wrote them, and means that those found later
  // come from the second.
  for (const wchar_t* file : kFiles) ASSERT_TRUE(DeleteFileW(file)) << Narrow(file);
  // Asks without setting the capability again: it stays with the provider until Uninitialize, so
  // the second report must be the same.
  EXPECT_EQ(dll.Report(), first);
  ExpectExportsWritten();
}

}  // namespace
}  // namespace wifi::e2e
