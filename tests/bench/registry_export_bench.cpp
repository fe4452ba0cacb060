// The registry export under Wine, where every registry call is a round trip
// to the registry server. On one tree it times ExportKey into a file, the
// registry editor's "/e" export of the same key, and a bare walk that opens
// every key, queries it and reads every value and subkey name through the
// same wide calls while writing nothing: the floor no export can beat.
// Then the same on a tree twice the size, and on a deep tree whose names
// are not ASCII. Each figure is the minimum, median and maximum of the
// rounds; the three measurements take turns at going first, and every
// export is checked to hold every key and value of its tree.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/reading/report_document.h"
#include "platform/child_process.h"
#include "platform/owners.h"
#include "platform/port.h"
#include "platform/win32/win32_handles.h"
#include "registry_xml/registry_xml_element.h"
#include "registry_xml/registry_xml_exporter.h"
#include "registry_xml/registry_xml_writer.h"
#include "tests/bench/spread.h"
#include "tests/registry_xml/export_names.h"

namespace {

using wifi::bench::Spread;
using wifi::bench::SpreadOf;

using wifi::platform::Port;

constexpr wchar_t kBenchKey[] = L"Software\\WiFiProviderBench";
constexpr int kRounds = 6;  // each order of the three measurements once
constexpr int kValuesPerKey = 5;

// What a tree holds, by name: every key below its top and every value.
struct TreeSize {
  long keys = 0;
  long values = 0;
  std::vector<std::u16string> keyNames, valueNames;

  void AddKey(const std::wstring& name) {
    ++keys;
    keyNames.emplace_back(name.begin(), name.end());
  }
};

wifi::platform::win32::UniqueKey CreateKey(HKEY parent, const std::wstring& name) {
  HKEY key = nullptr;
  RegCreateKeyExW(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  return wifi::platform::win32::UniqueKey(key);
}

// Values of every type from 0 to 11 in turn, every seventh key with an
// unnamed value as well.
void AddValues(HKEY key, const std::wstring& prefix, long& serial, TreeSize& size) {
  for (int at = 0; at < kValuesPerKey; ++at, ++serial) {
    const DWORD type = static_cast<DWORD>(serial % 12);
    const std::wstring name = (at == 0 && serial % 7 == 0) ? L"" : prefix + std::to_wstring(serial);
    std::vector<BYTE> data;
    const std::wstring text = L"text & <data> " + std::to_wstring(serial);
    switch (type) {
      case REG_SZ:
      case REG_EXPAND_SZ:
      case REG_LINK:
      case REG_MULTI_SZ: {
        std::wstring stored = text;
        stored.push_back(L'\0');
        if (type == REG_MULTI_SZ) stored += L"second" + std::wstring(2, L'\0');
        const auto* bytes = reinterpret_cast<const BYTE*>(stored.data());
        data.assign(bytes, bytes + stored.size() * sizeof(wchar_t));
        break;
      }
      case REG_DWORD:
      case REG_DWORD_BIG_ENDIAN:
        data.assign(4, static_cast<BYTE>(serial));
        break;
      case REG_QWORD:
        data.assign(8, static_cast<BYTE>(serial));
        break;
      default:
        for (int byte = 0; byte < 24; ++byte) data.push_back(static_cast<BYTE>(serial + byte));
    }
    RegSetValueExW(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    ++size.values;
    size.valueNames.push_back(name.empty() ? u"(Default)" : std::u16string(name.begin(), name.end()));
  }
}

// Wide: branches of leaves, two levels.
TreeSize BuildTree(const std::wstring& path, int branches, int leaves) {
  TreeSize size;
  long serial = 0;
  const auto root = CreateKey(HKEY_CURRENT_USER, path);
  for (int branch = 0; branch < branches; ++branch) {
    const std::wstring branchName = L"Branch" + std::to_wstring(branch);
    const auto branchKey = CreateKey(root.get(), branchName);
    size.AddKey(branchName);
    AddValues(branchKey.get(), L"Value", serial, size);
    for (int leaf = 0; leaf < leaves; ++leaf) {
      const std::wstring leafName = L"Leaf" + std::to_wstring(leaf);
      const auto leafKey = CreateKey(branchKey.get(), leafName);
      size.AddKey(leafName);
      AddValues(leafKey.get(), L"Value", serial, size);
    }
  }
  return size;
}

// Deep: chains of nested keys, every key and value name outside ASCII,
// within the ANSI code page and beyond it, so that every name takes the way
// through UTF-8.
void AddChain(HKEY parent, int chain, int level, int depth, long& serial, TreeSize& size) {
  if (level == depth) return;
  const std::wstring name = L"\u00c9tage\u03a9 " + std::to_wstring(chain) + L"\u65e5" + std::to_wstring(level);
  const auto key = CreateKey(parent, name);
  size.AddKey(name);
  AddValues(key.get(), L"Gr\u00f6\u00dfe\U0001F4F6", serial, size);
  AddChain(key.get(), chain, level + 1, depth, serial, size);
}

TreeSize BuildDeepTree(const std::wstring& path, int chains, int depth) {
  TreeSize size;
  long serial = 0;
  const auto root = CreateKey(HKEY_CURRENT_USER, path);
  for (int chain = 0; chain < chains; ++chain) AddChain(root.get(), chain, 0, depth, serial, size);
  return size;
}

// The floor: the calls any export of the tree has to make, and nothing else.
long BareWalk(Port& port, wifi::platform::KeyHandle key) {
  const auto counts = port.registry.QueryCounts(key);
  if (!counts) return 0;
  long calls = 1;
  std::vector<char16_t> name(std::max(counts->longestValueName, counts->longestSubkeyName) + 1);
  std::vector<std::uint8_t> data(counts->longestValueData + 1);
  for (std::uint32_t index = 0; index < counts->values; ++index) {
    auto nameLength = static_cast<std::uint32_t>(name.size());
    auto dataLength = static_cast<std::uint32_t>(data.size());
    std::uint32_t type = 0;
    port.registry.EnumValue(key, index, name.data(), &nameLength, &type, data.data(), &dataLength);
    ++calls;
  }
  for (std::uint32_t index = 0; index < counts->subkeys; ++index) {
    auto length = static_cast<std::uint32_t>(name.size());
    if (port.registry.EnumKeyName(key, index, name.data(), &length) != 0) break;
    auto subkey = wifi::platform::OpenSubkey(port.registry, key, std::u16string_view(name.data(), length));
    calls += 3;  // enumerate, open, close
    if (subkey) calls += BareWalk(port, subkey.get());
  }
  return calls;
}

enum Measurement { kFloor, kExport, kEditor };

// One tree below the benchmark key, by its name there.
struct Tree {
  std::string name;
  TreeSize size;
  std::array<std::vector<double>, 3> seconds;  // by Measurement, one per round

  std::string Path() const { return "Software\\WiFiProviderBench\\" + name; }
  double Median(Measurement which) const { return SpreadOf(seconds[which]).median; }
};

void Floor(Port& port, const Tree& tree) {
  const std::string path = tree.Path();
  auto key =
      wifi::platform::OpenSubkey(port.registry, wifi::platform::kCurrentUser, std::u16string(path.begin(), path.end()));
  BareWalk(port, key.get());
}

bool Export(Port& port, const Tree& tree) {
  wifi::RegistryXmlWriter writer(port.files, port.codePages);
  writer.SetFileName("bench_export.xml");
  const wifi::RegistryXmlElement root("Windows_Registry");
  root.WriteStartTag(writer);
  const bool finished =
      wifi::SharedRegistryXmlExporter().ExportKey(port, writer, "HKEY_CURRENT_USER\\" + tree.Path()) ==
      wifi::KeyExport::kComplete;
  root.WriteEndTag(writer);
  writer.Close();
  return finished;
}

// Empty when the export just written holds every key and value of the
// tree, by name, and nothing else; else what is wrong.
std::string ExportProblem(const Tree& tree) {
  std::ifstream file("bench_export.xml", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const ulhost::ReportDocument document = ulhost::ReadReportDocument(bytes);
  if (!document.root)
    return "the export is not well-formed: " + document.problem + " at line " + std::to_string(document.line);
  const ulhost::XmlElement* top =
      wifi::testing::KeyElement(*document.root, {u"HKEY_CURRENT_USER", u"Software", u"WiFiProviderBench",
                                                 std::u16string(tree.name.begin(), tree.name.end())});
  if (top == nullptr) return "the export lacks the tree's key";
  const wifi::testing::ExportNames names = wifi::testing::NamesBelow(*top);
  std::vector<std::u16string> expectedKeys = tree.size.keyNames, expectedValues = tree.size.valueNames;
  std::sort(expectedKeys.begin(), expectedKeys.end());
  std::sort(expectedValues.begin(), expectedValues.end());
  if (names.keys != expectedKeys)
    return "the export holds " + std::to_string(names.keys.size()) + " keys, not the tree's " +
           std::to_string(expectedKeys.size()) + " by name";
  if (names.values != expectedValues)
    return "the export holds " + std::to_string(names.values.size()) + " values, not the tree's " +
           std::to_string(expectedValues.size()) + " by name";
  return {};
}

void Editor(Port& port, const Tree& tree) {
  const std::string key = "HKEY_CURRENT_USER\\" + tree.Path();
  wifi::platform::RunChild(port, port.environment.WindowsDirectory() + u"\\regedit.exe",
                           u"regedit /e bench_regedit.reg " + std::u16string(key.begin(), key.end()),
                           wifi::platform::kChildDeadlines.registryEditor);
}

template <class Work>
double Seconds(Work work) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  work();
  QueryPerformanceCounter(&end);
  return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void PrintSpread(const char* what, const std::vector<double>& seconds) {
  const Spread spread = SpreadOf(seconds);
  std::printf("  %-18s %7.3f s  (min %.3f, max %.3f)\n", what, spread.median, spread.min, spread.max);
}

void Print(const Tree& tree) {
  std::printf("tree %s of %ld keys and %ld values: median of %d rounds\n", tree.name.c_str(), tree.size.keys,
              tree.size.values, kRounds);
  PrintSpread("bare walk (floor)", tree.seconds[kFloor]);
  PrintSpread("ExportKey", tree.seconds[kExport]);
  PrintSpread("regedit /e", tree.seconds[kEditor]);
  std::printf("  ExportKey takes %.2f x the floor, %.2f x the editor's time\n",
              tree.Median(kExport) / tree.Median(kFloor), tree.Median(kExport) / tree.Median(kEditor));
  // The same, round by round: the measurements of one round follow one
  // another, so a change in the machine's load between rounds cancels out.
  std::vector<double> floorRatios, editorRatios;
  for (std::size_t round = 0; round < tree.seconds[kExport].size(); ++round) {
    floorRatios.push_back(tree.seconds[kExport][round] / tree.seconds[kFloor][round]);
    editorRatios.push_back(tree.seconds[kExport][round] / tree.seconds[kEditor][round]);
  }
  const Spread floor = SpreadOf(floorRatios), editor = SpreadOf(editorRatios);
  std::printf("  round by round: %.2f x the floor (%.2f to %.2f), %.2f x the editor's time (%.2f to %.2f)\n",
              floor.median, floor.min, floor.max, editor.median, editor.min, editor.max);
}

}  // namespace

int main() {
  std::printf("built: %s\n", WIFI_BENCH_BUILD);
  Port& port = wifi::platform::SystemPort();
  RegDeleteTreeW(HKEY_CURRENT_USER, kBenchKey);
  Tree trees[] = {{"Single", {}, {}}, {"Double", {}, {}}, {"Deep", {}, {}}};
  const std::wstring base = std::wstring(kBenchKey) + L"\\";
  trees[0].size = BuildTree(base + L"Single", 100, 99);
  trees[1].size = BuildTree(base + L"Double", 200, 99);
  trees[2].size = BuildDeepTree(base + L"Deep", 40, 50);

  // Round after round on every tree, so that a change in the machine's load
  // meets all of them alike; within a round the three measurements take
  // each order once, so none always runs on what the one before left warm.
  std::array<Measurement, 3> order{kFloor, kExport, kEditor};
  int status = 0;
  for (int round = 0; round < kRounds; ++round, std::next_permutation(order.begin(), order.end())) {
    for (Tree& tree : trees) {
      for (Measurement which : order) {
        bool finished = true;
        const double seconds = Seconds([&] {
          if (which == kFloor) Floor(port, tree);
          if (which == kExport) finished = Export(port, tree);
          if (which == kEditor) Editor(port, tree);
        });
        tree.seconds[which].push_back(seconds);
        if (which != kExport || round != 0) continue;
        std::string problem = finished ? ExportProblem(tree) : "ExportKey did not finish";
        if (!problem.empty()) {
          std::printf("FAILED: tree %s: %s\n", tree.name.c_str(), problem.c_str());
          status = 1;
        }
      }
    }
  }
  for (const Tree& tree : trees) Print(tree);
  const Tree& single = trees[0];
  const Tree& twice = trees[1];
  std::printf("doubling the tree (medians): ExportKey %.2f x, floor %.2f x, regedit %.2f x the time\n",
              twice.Median(kExport) / single.Median(kExport), twice.Median(kFloor) / single.Median(kFloor),
              twice.Median(kEditor) / single.Median(kEditor));
  RegDeleteTreeW(HKEY_CURRENT_USER, kBenchKey);
  DeleteFileW(L"bench_export.xml");
  DeleteFileW(L"bench_regedit.reg");
  return status;
}
