// The key walk over a registry double: path elements, values before
// subkeys, the two key forms, the roots, and the message check.
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "registry_xml/attribute_text.h"
#include "registry_xml/registry_xml_element.h"
#include "registry_xml/registry_xml_exporter.h"
#include "registry_xml/registry_xml_writer.h"
#include "registry_xml/value_format.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

constexpr std::uint32_t kKeyDown = 0x0100;
constexpr std::uint32_t kKeyUp = 0x0101;
constexpr std::uint64_t kEscape = 0x1B;

// The whole document: the declaration, then the lines given, each with its
// own indentation.
std::string Document(const std::vector<std::string>& lines) {
  std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  for (const auto& line : lines) document += line + "\r\n";
  return document;
}

// The document of an export: the root element around the lines given.
std::string InRoot(std::vector<std::string> lines) {
  lines.insert(lines.begin(), " <Windows_Registry>");
  lines.push_back(" </Windows_Registry>");
  return Document(lines);
}

// The document of an export of HKEY_USERS\<key>: the two path elements
// around the lines given.
std::string UnderUsersKey(const std::string& key, std::vector<std::string> lines) {
  lines.insert(lines.begin(), {"  <Registry_Key name=\"HKEY_USERS\">", "   <Registry_Key name=\"" + key + "\">"});
  lines.insert(lines.end(), {"   </Registry_Key>", "  </Registry_Key>"});
  return InRoot(std::move(lines));
}

class RegistryKeyWalkTest : public ::testing::Test {
 protected:
  RegistryKeyWalkTest() { keysVisited = 0; }

  // Exports `path` inside the root element, as the report's section does.
  std::string Export(std::string_view path) { return Export(path, fake.port); }
  std::string Export(std::string_view path, platform::Port& port) {
    fake.files.contents.erase(u"out.xml");
    RegistryXmlWriter writer(fake.files, fake.codePages);
    writer.SetFileName("out.xml");
    const RegistryXmlElement root("Windows_Registry");
    root.WriteStartTag(writer);
    result = exporter.ExportKey(port, writer, path);
    root.WriteEndTag(writer);
    writer.Close();
    EXPECT_EQ(fake.registry.openHandles(), 0u);
    return fake.files.contents[u"out.xml"];
  }

  testing::FakePort fake;
  RegistryXmlExporter exporter;
  KeyExport result = KeyExport::kNotFound;
};

TEST_F(RegistryKeyWalkTest, KeyWithValueAndSubkey) {
  fake.registry.SetDword(u"HKEY_LOCAL_MACHINE\\Software\\Demo", u"Level", 1);
  fake.registry.SetString(u"HKEY_LOCAL_MACHINE\\Software\\Demo\\Sub", u"Mode", u"a&b");
  EXPECT_EQ(Export("HKEY_LOCAL_MACHINE\\Software\\Demo"),
            Document({" <Windows_Registry>", "  <Registry_Key name=\"HKEY_LOCAL_MACHINE\">",
                      "   <Registry_Key name=\"Software\">", "    <Registry_Key name=\"Demo\">",
                      "     <Registry_Value name=\"Level\" value=\"0x00000001 (1)\" Datatype=\"REG_DWORD\"/>",
                      "     <Registry_Key name=\"Sub\">",
                      "      <Registry_Value name=\"Mode\" value=\"a&amp;b\" Datatype=\"REG_SZ\"/>",
                      "     </Registry_Key>", "    </Registry_Key>", "   </Registry_Key>", "  </Registry_Key>",
                      " </Windows_Registry>"}));
  EXPECT_EQ(result, KeyExport::kComplete);
}

TEST_F(RegistryKeyWalkTest, ValuesFirstSubkeysInEnumerationOrderAndBothKeyForms) {
  constexpr std::u16string_view kTop = u"HKEY_CURRENT_USER\\T";
  fake.registry.AddKey(u"HKEY_CURRENT_USER\\T\\zeta");
  fake.registry.SetValue(u"HKEY_CURRENT_USER\\T\\alpha", u"", 1, {});  // unnamed, no data
  fake.registry.SetValue(u"HKEY_CURRENT_USER\\T\\alpha\\deep", u"", 1, {'d', 0});
  fake.registry.SetValue(u"HKEY_CURRENT_USER\\T\\blank", u"", 1, {});  // counts a value, writes none
  fake.registry.SetValue(kTop, u"none", 0, {'n', 0});
  fake.registry.SetValue(kTop, u"Full", 9, {});
  fake.registry.SetString(kTop, u"q\"<\xe9", u"x");
  EXPECT_EQ(Export("HKEY_CURRENT_USER\\T"),
            Document({" <Windows_Registry>", "  <Registry_Key name=\"HKEY_CURRENT_USER\">",
                      "   <Registry_Key name=\"T\">", "    <Registry_Value name=\"Full\" value=\"\" Datatype=\"\"/>",
                      "    <Registry_Value name=\"none\" value=\"n\"/>",
                      "    <Registry_Value name=\"q&quot;&lt;\xc3\xa9\" value=\"x\" Datatype=\"REG_SZ\"/>",
                      "    <Registry_Key name=\"zeta\"/>", "    <Registry_Key name=\"alpha\">",
                      "     <Registry_Key name=\"deep\">",
                      "      <Registry_Value name=\"(Default)\" value=\"d\" Datatype=\"REG_SZ\"/>",
                      "     </Registry_Key>", "    </Registry_Key>", "    <Registry_Key name=\"blank\">",
                      "    </Registry_Key>", "   </Registry_Key>", "  </Registry_Key>", " </Windows_Registry>"}));
}

// The walk makes the text of the binary and number types straight from the
// data and the others' through their records: either way each line says
// what FormatValueData does, at any length, and only a "(Default)" whose
// text says it is not set is left out.
TEST_F(RegistryKeyWalkTest, EveryTypeComesOutAsFormatValueDataHasIt) {
  constexpr std::u16string_view kTop = u"HKEY_CURRENT_USER\\Types";
  const auto text = [](std::u16string_view units) {
    std::vector<std::uint8_t> data;
    for (char16_t unit : units) data.insert(data.end(), {static_cast<std::uint8_t>(unit), std::uint8_t(unit >> 8)});
    return data;
  };
  const auto bytes = [](std::size_t count) {
    std::vector<std::uint8_t> data(count);
    for (std::size_t at = 0; at < count; ++at) data[at] = static_cast<std::uint8_t>(at * 7);
    return data;
  };
  const struct {
    std::u16string name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
  } values[] = {
      {u"", 4, {1, 0, 0, 0}},
      {u"(Default)", 0, {'(', 'v', 'a', 'l', 'u', 'e', ' ', 'n', 'o', 't', ' ', 's', 'e', 't', ')', 0}},
      {u"a none", 0, {'a', '&', 0, 'b'}},
      {u"b string", 1, text(u"a\"<\u00e9\U0001F600\t")},
      {u"c expand", 2, text(std::u16string(5000, u'&'))},
      {u"d binary", 3, bytes(3)},
      {u"e binary slice", 3, bytes(4096)},
      {u"f binary beyond", 3, bytes(10001)},
      {u"g binary empty", 3, {}},
      {u"h dword", 4, {0xff, 0xff, 0xff, 0xff}},
      {u"i dword short", 4, {0x02}},
      {u"j big endian", 5, {0x80, 0, 0, 1}},
      {u"k link", 6, text(u"l")},
      {u"l multi", 7, text(std::u16string(u"x\0y\0\0", 5))},
      {u"m resources", 8, bytes(5)},
      {u"n descriptor", 9, bytes(2)},
      {u"o requirements", 10, bytes(1)},
      {u"p qword", 11, bytes(8)},
      {u"q qword short", 11, bytes(3)},
      {u"r unknown", 12, {'u', 0}},
  };
  std::vector<std::string> lines = {"  <Registry_Key name=\"HKEY_CURRENT_USER\">", "   <Registry_Key name=\"Types\">"};
  for (const auto& value : values) {
    fake.registry.SetValue(kTop, value.name, value.type, value.data);
    const std::u16string formatted = FormatValueData(fake.codePages, value.type, value.data);
    if (value.name == u"(Default)" && formatted == u"(value not set)") continue;
    const std::u16string name = value.name.empty() ? u"(Default)" : value.name;
    std::string line = "    <Registry_Value name=\"" + EscapeAttributeText(name) + "\" value=\"" +
                       EscapeAttributeText(formatted) + "\"";
    if (value.type != 0) line += " Datatype=\"" + std::string(ValueTypeName(value.type)) + "\"";
    lines.push_back(line + "/>");
  }
  lines.insert(lines.end(), {"   </Registry_Key>", "  </Registry_Key>"});
  EXPECT_EQ(Export("HKEY_CURRENT_USER\\Types"), InRoot(lines));
}

TEST_F(RegistryKeyWalkTest, PathForms) {
  fake.registry.AddKey(u"HKEY_LOCAL_MACHINE\\Empty");
  fake.registry.AddKey(u"HKEY_CURRENT_CONFIG");
  const struct {
    const char* path;
    bool exported;
    std::vector<std::string> lines;
  } cases[] = {
      {"hkey_local_machine\\Empty",
       true,
       {"  <Registry_Key name=\"hkey_local_machine\">", "   <Registry_Key name=\"Empty\">", "   </Registry_Key>",
        "  </Registry_Key>"}},
      {"HKEY_LOCAL_MACHINE\\",
       true,
       {"  <Registry_Key name=\"HKEY_LOCAL_MACHINE\">", "   <Registry_Key name=\"\">",
        "    <Registry_Key name=\"Empty\"/>", "   </Registry_Key>", "  </Registry_Key>"}},
      {"HKEY_CURRENT_CONFIG", true, {"  <Registry_Key name=\"HKEY_CURRENT_CONFIG\">", "  </Registry_Key>"}},
      {"HKLM\\Empty", false, {}},
      {"\\HKEY_LOCAL_MACHINE\\Empty", false, {}},
      {"HKEY_LOCAL_MACHINE_X\\Empty", false, {}},
      {"HKEY_LOCAL_MACHINE\\Missing", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Export(c.path), InRoot(c.lines));
    EXPECT_EQ(result, c.exported ? KeyExport::kComplete : KeyExport::kNotFound);
  }
}

TEST_F(RegistryKeyWalkTest, SubkeyThatCannotBeOpenedIsLeftOut) {
  fake.registry.AddKey(u"HKEY_USERS\\R\\a");
  fake.registry.AddKey(u"HKEY_USERS\\R\\locked");
  fake.registry.AddKey(u"HKEY_USERS\\R\\c");
  fake.registry.failOpen.insert(u"HKEY_USERS\\R\\locked");
  EXPECT_EQ(Export("HKEY_USERS\\R"),
            UnderUsersKey("R", {"    <Registry_Key name=\"a\"/>", "    <Registry_Key name=\"c\"/>"}));
  EXPECT_EQ(result, KeyExport::kComplete);
}

// The registry double with every longest subkey name counted one character
// short, as when a longer name has come since the key was queried.
class ShortSubkeyNameCounts final : public platform::Registry {
 public:
  explicit ShortSubkeyNameCounts(platform::Registry& inner) : inner_(inner) {}

  Result<platform::KeyCounts> QueryCounts(platform::KeyHandle key) override {
    auto counts = inner_.QueryCounts(key);
    if (counts && counts->longestSubkeyName > 0) --counts->longestSubkeyName;
    return counts;
  }
  Result<platform::KeyHandle> OpenKey(platform::KeyHandle parent, std::u16string_view path,
                                      std::uint32_t access) override {
    return inner_.OpenKey(parent, path, access);
  }
  Result<platform::CreatedKey> CreateKey(platform::KeyHandle parent, std::u16string_view path,
                                         std::uint32_t access) override {
    return inner_.CreateKey(parent, path, access);
  }
  Result<std::vector<std::uint8_t>> ReadValue(platform::KeyHandle key, std::u16string_view name,
                                              std::size_t capacity) override {
    return inner_.ReadValue(key, name, capacity);
  }
  Status WriteDword(platform::KeyHandle key, std::u16string_view name, std::uint32_t value) override {
    return inner_.WriteDword(key, name, value);
  }
  Result<std::u16string> ReadText(platform::KeyHandle key, std::u16string_view name) override {
    return inner_.ReadText(key, name);
  }
  Result<platform::KeyHandle> OpenSubkey(platform::KeyHandle parent, std::u16string_view path) override {
    return inner_.OpenSubkey(parent, path);
  }
  long EnumKeyName(platform::KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameLength) override {
    return inner_.EnumKeyName(key, index, name, nameLength);
  }
  long EnumValue(platform::KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameLength,
                 std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataLength) override {
    return inner_.EnumValue(key, index, name, nameLength, type, data, dataLength);
  }
  void CloseKey(platform::KeyHandle key) override { inner_.CloseKey(key); }

 private:
  platform::Registry& inner_;
};

TEST_F(RegistryKeyWalkTest, SubkeyNameLongerThanCountedEndsItsParentsSubkeys) {
  fake.registry.AddKey(u"HKEY_USERS\\R\\ab");
  fake.registry.AddKey(u"HKEY_USERS\\R\\long");
  fake.registry.AddKey(u"HKEY_USERS\\R\\cd");
  ShortSubkeyNameCounts registry(fake.registry);
  platform::Port port{registry,       fake.libraries, fake.resources, fake.environment, fake.files, fake.processes,
                      fake.codePages, fake.messages,  fake.locks,     fake.memory,      fake.clock};
  EXPECT_EQ(Export("HKEY_USERS\\R", port), UnderUsersKey("R", {"    <Registry_Key name=\"ab\"/>"}));
  EXPECT_EQ(result, KeyExport::kComplete);
}

// The walk keeps one name buffer for all keys; a key is still offered only
// the room its own counts give, however long a name an earlier key had.
TEST_F(RegistryKeyWalkTest, ALongerNameMetEarlierGivesALaterKeyNoMoreRoom) {
  // Each key's longest name is counted one short: "a" offers room for nine
  // characters and fails its one subkey, after which R offers two again and
  // fails "zz".
  fake.registry.AddKey(u"HKEY_USERS\\R\\a\\0123456789");
  fake.registry.AddKey(u"HKEY_USERS\\R\\zz");
  ShortSubkeyNameCounts registry(fake.registry);
  platform::Port port{registry,       fake.libraries, fake.resources, fake.environment, fake.files, fake.processes,
                      fake.codePages, fake.messages,  fake.locks,     fake.memory,      fake.clock};
  EXPECT_EQ(Export("HKEY_USERS\\R", port),
            UnderUsersKey("R", {"    <Registry_Key name=\"a\">", "    </Registry_Key>"}));
  EXPECT_EQ(result, KeyExport::kComplete);
}

TEST_F(RegistryKeyWalkTest, KeyWhoseCountsFailAbandonsTheWalkWellFormed) {
  fake.registry.SetDword(u"HKEY_USERS\\R\\a", u"v", 2);
  fake.registry.AddKey(u"HKEY_USERS\\R\\a\\broken");
  fake.registry.AddKey(u"HKEY_USERS\\R\\a\\after");
  fake.registry.AddKey(u"HKEY_USERS\\R\\b");
  fake.registry.failCounts.insert(u"HKEY_USERS\\R\\a\\broken");
  EXPECT_EQ(Export("HKEY_USERS\\R"),
            UnderUsersKey("R", {"    <Registry_Key name=\"a\">",
                                "     <Registry_Value name=\"v\" value=\"0x00000002 (2)\" Datatype=\"REG_DWORD\"/>",
                                "    </Registry_Key>"}));
  EXPECT_EQ(result, KeyExport::kAbandoned);
}

// A tree far deeper than Windows allows (Wine has no such limit), walked on
// a thread whose stack holds only a few hundred levels of a walk that
// recursed: the walk keeps its own stack, and writes the tree down to the
// deepest level Windows allows.
TEST_F(RegistryKeyWalkTest, ATreeDeeperThanWindowsAllowsIsWrittenDownToItsDeepestLevel) {
  constexpr int kDepth = 2000;
  std::u16string path = u"HKEY_USERS\\D";
  for (int level = 0; level < kDepth; ++level) path += u"\\k";
  fake.registry.SetDword(path, u"bottom", 7);
  std::string document;
  std::function<void()> job = [&] { document = Export("HKEY_USERS\\D"); };
  const auto walk = [](void* run) -> void* {
    (*static_cast<std::function<void()>*>(run))();
    return nullptr;
  };
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 128 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, walk, &job), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);

  EXPECT_EQ(result, KeyExport::kCut);
  // HKEY_USERS and D are levels 1 and 2: 510 levels of "k" follow, the last
  // without the key below it.
  constexpr int kWritten = static_cast<int>(kMostKeyLevels) - 2;
  std::vector<std::string> lines = {"  <Registry_Key name=\"HKEY_USERS\">", "   <Registry_Key name=\"D\">"};
  for (int level = 0; level < kWritten; ++level)
    lines.push_back(std::string(4 + level, ' ') + "<Registry_Key name=\"k\">");
  for (int level = kWritten; level-- > 0;) lines.push_back(std::string(4 + level, ' ') + "</Registry_Key>");
  lines.insert(lines.end(), {"   </Registry_Key>", "  </Registry_Key>"});
  EXPECT_EQ(document, InRoot(lines));
}

// Keys at the deepest level are written with their values; a sibling
// subtree that stays within it is written whole.
TEST_F(RegistryKeyWalkTest, KeysWithinTheDeepestLevelAreAllWritten) {
  std::u16string path = u"HKEY_USERS";
  for (std::size_t level = 1; level < kMostKeyLevels; ++level) path += u"\\k";
  fake.registry.SetDword(path, u"last", 1);              // level 512
  fake.registry.AddKey(path + u"\\below");               // level 513
  fake.registry.SetDword(u"HKEY_USERS\\k\\s", u"v", 2);  // a shallow sibling after the deep one
  const std::string document = Export("HKEY_USERS");
  EXPECT_EQ(result, KeyExport::kCut);
  // Level L is indented by L + 1 spaces, its values by one more.
  EXPECT_NE(document.find("\n" + std::string(kMostKeyLevels + 2, ' ') + "<Registry_Value name=\"last\""),
            std::string::npos);
  EXPECT_EQ(document.find("below"), std::string::npos);
  EXPECT_NE(document.find("\n    <Registry_Key name=\"s\">\r\n     <Registry_Value name=\"v\""), std::string::npos);
}

// Sixty subkeys, each with one value; the exported key is key 0 of the count.
class MessageCheckTest : public RegistryKeyWalkTest {
 protected:
  MessageCheckTest() {
    for (int at = 0; at < 60; ++at) {
      fake.registry.SetDword(u"HKEY_USERS\\M\\k" + testing::Wide(std::to_string(100 + at)), u"v", 0);
    }
  }
  static std::string Subkey(int at, bool withValue) {
    std::string lines = "    <Registry_Key name=\"k" + std::to_string(100 + at) + "\">\r\n";
    if (withValue) lines += "     <Registry_Value name=\"v\" value=\"0x00000000 (0)\" Datatype=\"REG_DWORD\"/>\r\n";
    return lines + "    </Registry_Key>";
  }
  static std::string Walked(int complete, bool abandonedAfter) {
    std::vector<std::string> lines;
    for (int at = 0; at < complete; ++at) lines.push_back(Subkey(at, true));
    if (abandonedAfter) lines.push_back(Subkey(complete, false));
    return UnderUsersKey("M", lines);
  }
};

TEST_F(MessageCheckTest, EscapeAtTheFirstKeyAbandonsEverything) {
  fake.messages.pending.push_back({kKeyDown, kEscape});
  EXPECT_EQ(Export("HKEY_USERS\\M"), Walked(0, false));
  EXPECT_EQ(result, KeyExport::kAbandoned);
}

TEST_F(MessageCheckTest, EscapeAtKeyFiftyLeavesTheRestOut) {
  fake.messages.pending.push_back({0x0200, 0});  // dispatched at key 0, walk goes on
  fake.messages.pending.push_back({kKeyDown, kEscape});
  EXPECT_EQ(Export("HKEY_USERS\\M"), Walked(49, true));
  EXPECT_EQ(result, KeyExport::kAbandoned);
  EXPECT_EQ(fake.messages.dispatched.size(), 2u);
  EXPECT_EQ(keysVisited, 51);
}

TEST_F(MessageCheckTest, OtherMessagesAreDispatchedOnlyEveryFiftyKeys) {
  const platform::QueuedMessage others[] = {{kKeyUp, kEscape}, {kKeyDown, 0x0D}, {0x0012, 0}};
  for (const auto& message : others) {
    SCOPED_TRACE(message.message);
    fake.messages = {};
    for (int at = 0; at < 3; ++at) fake.messages.pending.push_back(message);
    EXPECT_EQ(Export("HKEY_USERS\\M"), Walked(60, false));
    EXPECT_EQ(result, KeyExport::kComplete);
    // 61 keys walked: the queue was asked at keys 0 and 50 only.
    EXPECT_EQ(fake.messages.checks, 2u);
    EXPECT_EQ(fake.messages.pending.size(), 1u);
    keysVisited = 0;
  }
}

TEST_F(MessageCheckTest, CountIsSharedByConsecutiveWalks) {
  keysVisited = 40;  // the next check falls at key 50, the eleventh of this walk
  fake.messages.pending.push_back({kKeyDown, kEscape});
  EXPECT_EQ(Export("HKEY_USERS\\M"), Walked(9, true));
  EXPECT_EQ(result, KeyExport::kAbandoned);
}

}  // namespace
}  // namespace wifi
