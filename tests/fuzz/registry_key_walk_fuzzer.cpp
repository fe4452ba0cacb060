// The registry walk over a fuzzed key tree in the registry double: key and
// value names, value types and sizes, the tree's depth, a key whose counts
// cannot be had, one that cannot be opened, and an Escape key-down at a
// fuzzed key. Every key and file the walk opens is closed again; a walk that
// nothing stopped says it finished, and one that met the Escape key says it
// did not. The export always reads back, and one that finished over a tree
// without failing keys holds every key and value of it by name, save for
// the characters XML cannot carry.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/reading/report_document.h"
#include "registry_xml/registry_xml_element.h"
#include "registry_xml/registry_xml_exporter.h"
#include "registry_xml/registry_xml_writer.h"
#include "tests/doubles/fake_port.h"
#include "tests/fuzz/xml_oracle.h"
#include "tests/registry_xml/export_names.h"

namespace {

constexpr std::u16string_view kTop = u"HKEY_LOCAL_MACHINE\\Fuzz";
constexpr int kMostKeys = 48;  // below the 50 keys between two looks at the queue
constexpr int kDeepest = 12;
// An input builds its tree from this many bytes at most: the time an input
// takes, which grows faster than its tree, stays bounded as the corpus
// grows, and with it the rate of the run.
constexpr std::size_t kMostBytes = 512;

// Mostly units that mean something to a name's way into the document
// (markup, Latin-1, beyond it, controls, surrogates), sometimes any unit.
char16_t NameUnit(FuzzedDataProvider& data) {
  static constexpr char16_t kUnits[] = {u'a', u'Z', u'0', u' ', u'(', u'&',  u'"',   u'<',   u'>',   u'\'',  0x01,
                                        0x09, 0x1F, 0x7F, 0xE9, 0xFF, 0x3A9, 0x65E5, 0xD800, 0xDC00, 0xFFFE, u'\\'};
  if (data.ConsumeIntegralInRange(0, 7) == 0) return data.ConsumeIntegral<char16_t>();
  return kUnits[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kUnits) - 1)];
}

std::u16string Name(FuzzedDataProvider& data, std::size_t most) {
  std::u16string name(data.ConsumeIntegralInRange<std::size_t>(0, most), u'\0');
  for (char16_t& unit : name) unit = NameUnit(data);
  return name;
}

struct TreeBuilder {
  FuzzedDataProvider& data;
  wifi::testing::FakeRegistry& registry;
  int keys = 0;
  std::u16string failCounts, failOpen;  // paths chosen for either

  void Key(const std::u16string& path, int depth) {
    ++keys;
    registry.AddKey(path);
    for (int value = data.ConsumeIntegralInRange(0, 5); value > 0; --value) {
      const std::u16string name = Name(data, 10);
      const auto type = data.ConsumeIntegralInRange<std::uint32_t>(0, 13);
      registry.SetValue(path, name, type, data.ConsumeBytes<std::uint8_t>(data.ConsumeIntegralInRange(0, 24)));
    }
    if (data.ConsumeIntegralInRange(0, 15) == 0) failCounts = path;
    for (int subkey = data.ConsumeIntegralInRange(0, 4); subkey > 0 && depth < kDeepest && keys < kMostKeys; --subkey) {
      const std::u16string name = Name(data, 12);
      // A backslash would make one name two keys; an empty name is the key
      // itself.
      if (name.empty() || name.find(u'\\') != std::u16string::npos) continue;
      const std::u16string child = path + u"\\" + name;
      if (data.ConsumeIntegralInRange(0, 15) == 0) failOpen = child;
      Key(child, depth + 1);
    }
  }
};

using wifi::fuzz::AttributeText;
using wifi::fuzz::Check;

// The tree as the double holds it: a value without data is the unnamed
// value not set, which the export leaves out.
void ExpectedNames(const wifi::testing::FakeRegistry& registry, const std::u16string& path,
                   wifi::testing::ExportNames& names) {
  const wifi::testing::FakeKey* key = registry.FindKey(path);
  for (const wifi::testing::FakeValue& value : key->values) {
    if (value.name.empty() && value.data.empty()) continue;
    names.values.push_back(value.name.empty() ? u"(Default)" : AttributeText(value.name));
  }
  for (const std::u16string& subkey : key->subkeys) {
    names.keys.push_back(AttributeText(subkey));
    ExpectedNames(registry, path + u"\\" + subkey, names);
  }
}

WIFI_FUZZ_ORACLE void CheckExport(const std::string& document, const wifi::testing::FakeRegistry& registry,
                                  bool whole) {
  const ulhost::ReportDocument read = ulhost::ReadReportDocument(document);
  Check(read.root.has_value());
  if (!whole) return;
  const ulhost::XmlElement* top = wifi::testing::KeyElement(*read.root, {u"HKEY_LOCAL_MACHINE", u"Fuzz"});
  Check(top != nullptr);
  wifi::testing::ExportNames expected;
  ExpectedNames(registry, std::u16string(kTop), expected);
  std::sort(expected.keys.begin(), expected.keys.end());
  std::sort(expected.values.begin(), expected.values.end());
  const wifi::testing::ExportNames found = wifi::testing::NamesBelow(*top);
  Check(found.keys == expected.keys);
  Check(found.values == expected.values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, std::min(size, kMostBytes));
  wifi::testing::FakePort fake;
  TreeBuilder tree{data, fake.registry};
  tree.Key(std::u16string(kTop), 0);
  if (!tree.failCounts.empty()) fake.registry.failCounts.insert(tree.failCounts);
  if (!tree.failOpen.empty()) fake.registry.failOpen.insert(tree.failOpen);

  // The queue is looked at when the counter is a multiple of 50: at the
  // chosen key, which may lie beyond the tree.
  const bool escape = data.ConsumeBool();
  if (escape) fake.messages.pending.push_back({0x0100, 0x1B});  // WM_KEYDOWN, VK_ESCAPE
  wifi::keysVisited = 50 - data.ConsumeIntegralInRange(0, kMostKeys);

  {
    wifi::RegistryXmlWriter writer(fake.files, fake.codePages);
    writer.SetFileName("TEMP\\RegOutput_Drivers.xml");
    const wifi::RegistryXmlElement root("Windows_Registry");
    root.WriteStartTag(writer);
    const bool finished = wifi::SharedRegistryXmlExporter().ExportKey(fake.port, writer, "HKEY_LOCAL_MACHINE\\Fuzz") ==
                          wifi::KeyExport::kComplete;
    root.WriteEndTag(writer);
    writer.Close();
    // A key whose counts fail may lie where the walk never goes.
    if (!escape && tree.failCounts.empty()) Check(finished);
    if (!fake.messages.dispatched.empty()) Check(!finished);
  }
  Check(fake.registry.openHandles() == 0);
  Check(fake.files.openFiles() == 0);
  const bool whole = fake.messages.dispatched.empty() && tree.failCounts.empty() && tree.failOpen.empty();
  CheckExport(fake.files.contents[u"TEMP\\RegOutput_Drivers.xml"], fake.registry, whole);
  return 0;
}
