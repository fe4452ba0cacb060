#include <vector>

#include "base/ascii_case.h"
#include "platform/owners.h"
#include "registry_xml/attribute_text.h"
#include "registry_xml/registry_xml_element.h"
#include "registry_xml/registry_xml_exporter.h"
#include "registry_xml/value_format.h"
#include "registry_xml/walk_lines.h"

namespace wifi {

std::int32_t keysVisited = 0;

namespace {

constexpr std::uint32_t kKeyDown = 0x0100;  // WM_KEYDOWN
constexpr std::uint64_t kEscape = 0x1B;     // VK_ESCAPE
constexpr int kMessageInterval = 50;

struct RootKey {
  std::u16string_view name;
  platform::KeyHandle key;
};

constexpr RootKey kRootKeys[] = {
    {u"HKEY_CLASSES_ROOT", platform::kClassesRoot},     {u"HKEY_CURRENT_USER", platform::kCurrentUser},
    {u"HKEY_LOCAL_MACHINE", platform::kLocalMachine},   {u"HKEY_USERS", platform::kUsers},
    {u"HKEY_CURRENT_CONFIG", platform::kCurrentConfig},
};

std::optional<platform::KeyHandle> FindRoot(std::u16string_view name) {
  for (const RootKey& root : kRootKeys) {
    if (CompareNoCase(name, root.name) == 0) return root.key;
  }
  return std::nullopt;
}

// Empty components count like any other.
std::vector<std::u16string_view> PathComponents(std::u16string_view path) {
  std::vector<std::u16string_view> components;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find(u'\\', start);
    components.push_back(path.substr(start, slash - start));
    if (slash == std::u16string_view::npos) return components;
    start = slash + 1;
  }
}

RegistryXmlElement NamedKeyElement(std::u16string_view name) {
  RegistryXmlElement element("Registry_Key");
  element.SetAttribute("name", EscapeAttributeText(name));
  return element;
}

// Lets the thread's own message handlers run during a long walk. True when
// the message was an Escape key-down, which abandons the walk.
bool EscapePressed(platform::MessageQueue& messages) {
  const std::int32_t taken = keysVisited;
  // The counter wraps instead of overflowing.
  keysVisited = static_cast<std::int32_t>(static_cast<std::uint32_t>(taken) + 1u);
  if (taken % kMessageInterval != 0) return false;
  const auto message = messages.DispatchOne();
  return message && message->message == kKeyDown && message->wParam == kEscape;
}

}  // namespace

KeyExport RegistryXmlExporter::ExportKey(platform::Port& port, RegistryXmlWriter& writer,
                                         std::string_view narrowPath) const {
  if (narrowPath.empty()) return KeyExport::kNotFound;
  const auto wide = port.codePages.AnsiToWide(narrowPath);
  if (!wide) return KeyExport::kNotFound;
  const std::u16string_view keyPath = *wide;
  const std::size_t slash = keyPath.find(u'\\');
  const auto root = FindRoot(keyPath.substr(0, slash));
  if (!root) return KeyExport::kNotFound;
  const std::u16string_view subpath =
      slash == std::u16string_view::npos ? std::u16string_view() : keyPath.substr(slash + 1);
  platform::RegistryKey key = platform::OpenSubkey(port.registry, *root, subpath);
  if (!key) return KeyExport::kNotFound;

  const std::vector<std::u16string_view> components = PathComponents(keyPath);
  for (std::u16string_view component : components) NamedKeyElement(component).WriteStartTag(writer);
  const std::size_t levelsBelow = components.size() < kMostKeyLevels ? kMostKeyLevels - components.size() : 0;
  const KeyExport outcome = ExportTree(port, writer, key.get(), levelsBelow);
  const RegistryXmlElement end("Registry_Key");
  for (std::size_t count = components.size(); count > 0; --count) end.WriteEndTag(writer);
  return outcome;
}

// The tree is walked with a stack of its own rather than the thread's, so
// that no depth the registry allows can overflow the host's stack.
KeyExport RegistryXmlExporter::ExportTree(platform::Port& port, RegistryXmlWriter& writer, platform::KeyHandle top,
                                          std::size_t levelsBelow) const {
  Walk walk(port.codePages);
  std::vector<WalkedKey> open;
  if (!EnterKey(port, writer, walk, {}, platform::RegistryKey(), top, open)) return KeyExport::kAbandoned;
  bool cut = false;
  while (!open.empty()) {
    WalkedKey& parent = open.back();
    if (auto subkey = NextSubkey(port.registry, walk, parent)) {
      // `open` holds the top key and one key per level below it.
      if (open.size() > levelsBelow) {
        cut = true;
        continue;
      }
      const platform::KeyHandle handle = subkey->key.get();
      if (!EnterKey(port, writer, walk, subkey->name, std::move(subkey->key), handle, open)) {
        // Abandoned: every element still open is closed, innermost first.
        for (; !open.empty(); open.pop_back()) LeaveKey(writer, open.back());
        return KeyExport::kAbandoned;
      }
      continue;
    }
    LeaveKey(writer, parent);
    open.pop_back();
  }
  return cut ? KeyExport::kCut : KeyExport::kComplete;
}

bool RegistryXmlExporter::EnterKey(platform::Port& port, RegistryXmlWriter& writer, Walk& walk,
                                   std::u16string_view keyName, platform::RegistryKey owned, platform::KeyHandle key,
                                   std::vector<WalkedKey>& open) const {
  const auto counts = port.registry.QueryCounts(key);
  if (!counts) return false;
  const bool hasContent = counts->subkeys != 0 || counts->values != 0;
  const bool named = !keyName.empty();
  if (named) PutKeyLine(writer, keyName, hasContent);
  WalkedKey entered{std::move(owned), key, *counts, 0, named && hasContent};
  if (EscapePressed(port.messages)) {
    LeaveKey(writer, entered);
    return false;
  }
  WriteValues(port, writer, walk, key, *counts);
  open.push_back(std::move(entered));
  return true;
}

void RegistryXmlExporter::LeaveKey(RegistryXmlWriter& writer, const WalkedKey& key) {
  if (key.opened) PutKeyEndLine(writer);
}

void RegistryXmlExporter::WriteValues(platform::Port& port, RegistryXmlWriter& writer, Walk& walk,
                                      platform::KeyHandle key, const platform::KeyCounts& counts) const {
  const ValueReader::Values values = walk.values.Read(port.registry, key, counts);
  for (std::size_t at = 0; at < values.size(); ++at) {
    const ValueReader::Value& value = values[at];
    // The placeholder and an unnamed value without data stand for no value
    // at all, as does a value named "(Default)" whose text says so.
    if (!value.set) continue;
    walk.text.clear();
    if (ValueTextFormOf(value.type) == ValueTextForm::kText) {
      walk.values.AppendText(value, walk.text);
      if (value.name == kDefaultValueName && walk.text == kValueNotSet) continue;
    }
    PutValueLine(writer, value.name, value.type, value.data, walk.text);
  }
}

// The count bounds the loop, which saves the registry a round trip per key
// only to hear that no subkeys are left; the first failed read still ends
// it, a name too long for the key's longest name included: the buffer may
// be larger from an earlier key, but the registry is offered only this
// key's room. A subkey without access is left out.
std::optional<RegistryXmlExporter::Subkey> RegistryXmlExporter::NextSubkey(platform::Registry& registry, Walk& walk,
                                                                           WalkedKey& parent) {
  const std::size_t capacity = std::size_t{parent.counts.longestSubkeyName} + 1;
  if (walk.name.size() < capacity) walk.name.resize(capacity);
  while (parent.nextIndex < parent.counts.subkeys) {
    auto length = static_cast<std::uint32_t>(capacity);
    if (registry.EnumKeyName(parent.key, parent.nextIndex++, walk.name.data(), &length) != 0) break;
    if (length == 0) continue;
    const std::u16string_view name(walk.name.data(), std::min<std::size_t>(length, capacity - 1));
    platform::RegistryKey subkey = platform::OpenSubkey(registry, parent.key, name);
    if (subkey) return Subkey{name, std::move(subkey)};
  }
  parent.nextIndex = parent.counts.subkeys;
  return std::nullopt;
}

}  // namespace wifi
