#include "capabilities/capability_settings.h"

#include <algorithm>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii_case.h"
#include "base/decimal_text.h"
#include "base/fixed_text.h"
#include "capabilities/providers_parser.h"
#include "platform/owners.h"

namespace wifi {

namespace {

constexpr std::size_t kValueLimit = 259;   // names and values kept in the maps
constexpr std::size_t kActionLimit = 255;  // texts the actions work with
constexpr std::size_t kCommandLimit = 259;
constexpr std::uint32_t kAllLevels = 7;

// A text within `limit` characters (a missing one reads as empty); a longer
// one is not used at all rather than cut into a different name or value.
std::optional<std::u16string_view> Limited(const CRCCapability::Text& text, std::size_t limit) {
  if (!text) return std::u16string_view();
  if (text->size() > limit) return std::nullopt;
  return std::u16string_view(*text);
}

// Splits at runs of `separator`, leading ones skipped, so no part is empty.
std::vector<std::u16string_view> SplitRuns(std::u16string_view text, char16_t separator, std::size_t most) {
  std::vector<std::u16string_view> parts;
  std::size_t at = 0;
  while (parts.size() < most) {
    at = text.find_first_not_of(separator, at);
    if (at == std::u16string_view::npos) break;
    const std::size_t end = std::min(text.find(separator, at), text.size());
    parts.push_back(text.substr(at, end - at));
    at = end;
  }
  return parts;
}

void ReplaceAll(std::u16string& text, std::u16string_view placeholder, std::u16string_view replacement) {
  for (std::size_t at = text.find(placeholder); at != std::u16string::npos;
       at = text.find(placeholder, at + replacement.size())) {
    text.replace(at, placeholder.size(), replacement);
  }
}

struct Action {
  const CRCCapability& capability;
  std::u16string_view name, value, displayName;
};

class Settings {
 public:
  Settings(platform::Port& port, const CapabilityRecords& records, const std::list<CRCCapability>& capabilities,
           std::uint32_t commandDeadline)
      : records_(records), port_(port), capabilities_(capabilities), deadline_(commandDeadline) {}

  void RecordValues() {
    for (const CRCCapability& capability : capabilities_) {
      const auto name = Limited(capability.Name, kValueLimit);
      const auto value = Limited(capability.Value, kValueLimit);
      if (!name || !value || !capability.IsVisible()) continue;
      records_.values[std::u16string(*name)] = std::u16string(*value);
    }
  }

  void Apply() {
    for (const CRCCapability& capability : capabilities_) {
      if (capability.GetMeta() == nullptr) continue;
      const auto name = Limited(capability.Name, kActionLimit);
      const auto value = Limited(capability.Value, kActionLimit);
      const auto displayName = Limited(capability.DisplayName, kActionLimit);
      if (!name || !value || !displayName) continue;
      const Action action{capability, *name, *value, *displayName};
      if (capability.GetMeta()->Reference == 2) {
        RunCommandCapability(action);
      } else {
        SwitchLevel(action);
      }
    }
  }

 private:
  void RunCommandCapability(const Action& c) {
    const auto parts = SplitRuns(FixedText(c.capability.GetMeta()->RefPath), u'|', 3);
    records_.paths[std::u16string(c.name)] = parts.size() > 2 ? std::u16string(parts[2]) : u"";
    if (c.value != u"1") {
      if (parts.size() > 1) Run(std::u16string(parts[1]));
      return;
    }
    if (parts.empty()) return;
    records_.dependentKeys.clear();
    for (const CRCCapability& contributor : capabilities_) {
      const CRCCapabilityMeta* meta = contributor.GetMeta();
      if (meta == nullptr || meta->DependentTag[0] == 0) continue;
      if (!EqualNoCase(FixedText(meta->DependentTag), c.name)) continue;
      records_.dependentKeys.push_back(DecimalToInt(contributor.Value.value_or(u"")));
    }
    const auto& keys = records_.dependentKeys;
    if (keys.empty()) return;
    std::u16string command(parts[0]);
    if (command.find(u"#CATEGORY_LEVEL") != std::u16string::npos) {
      // Without a second contributor there is no category level to give.
      if (keys.size() < 2) return;
      ReplaceAll(command, u"#CATEGORY_LEVEL", SignedDecimal(keys[1]));
    }
    ReplaceAll(command, u"#LOG_LEVEL", SignedDecimal(keys[0]));
    Run(command);
  }

  // The host's command lines are run as given, through the interpreter of
  // the system directory, never one found on the search path; a line that
  // outgrew its limit is not run at all rather than cut. "/s" with the outer
  // quotes keeps a command that begins with a quoted path intact. A command
  // that outlives its deadline is ended, so that SetCapabilities returns.
  void Run(const std::u16string& command) {
    if (command.size() > kCommandLimit) return;
    // Without the system directory the interpreter's path would fall back to
    // the current drive, where anyone may have put a "cmd.exe".
    const std::u16string system = port_.environment.SystemDirectory();
    if (system.empty()) return;
    platform::RunChild(port_, system + u"\\cmd.exe", u"cmd.exe /s /c \"" + command + u"\"", deadline_);
  }

  void SwitchLevel(const Action& c) {
    const std::u16string_view registerName = FixedText(c.capability.GetMeta()->DependentTag);
    if (registerName.empty()) return;
    const CRCCapability* target = nullptr;
    for (const CRCCapability& candidate : capabilities_) {
      if (EqualNoCase(candidate.Name.value_or(u""), registerName)) {
        target = &candidate;
        break;
      }
    }
    if (target == nullptr) return;
    const CRCCapabilityMeta* meta = target->GetMeta();
    if (meta == nullptr || meta->Reference != 1 || meta->DataType != 3) return;

    // "HIVE\subkey|value": leading "\" before the hive skipped; missing parts
    // are empty, and an empty value name is the key's default value.
    std::u16string_view rest = FixedText(meta->RefPath);
    rest.remove_prefix(std::min(rest.find_first_not_of(u'\\'), rest.size()));
    const std::size_t hiveEnd = std::min(rest.find(u'\\'), rest.size());
    const std::u16string_view hive = rest.substr(0, hiveEnd);
    rest.remove_prefix(std::min(hiveEnd + 1, rest.size()));
    const std::size_t subkeyEnd = std::min(rest.find(u'|'), rest.size());
    const std::u16string_view subkey = rest.substr(0, subkeyEnd);
    rest.remove_prefix(std::min(subkeyEnd + 1, rest.size()));
    const std::u16string_view valueName = rest.substr(0, rest.find(u'|'));
    const platform::KeyHandle root =
        EqualNoCase(hive, u"HKEY_CURRENT_USER") ? platform::kCurrentUser : platform::kLocalMachine;

    const std::uint32_t current = ReadLevel(root, subkey, valueName);
    WriteLevel(root, subkey, valueName, NewLevel(current, c.displayName, DecimalToInt(c.value)));
  }

  // A newly created register starts with every level on.
  std::uint32_t ReadLevel(platform::KeyHandle root, std::u16string_view subkey, std::u16string_view valueName) {
    auto created = port_.registry.CreateKey(root, subkey, platform::kKeyReadWrite);
    if (!created) return 0;
    const platform::RegistryKey key(port_.registry, created->key);
    if (created->isNew) port_.registry.WriteDword(key.get(), valueName, kAllLevels);
    std::uint32_t current = 0;
    if (auto data = port_.registry.ReadValue(key.get(), valueName, sizeof current)) {
      for (std::size_t i = 0; i < data->size() && i < sizeof current; ++i)
        current |= std::uint32_t{(*data)[i]} << (8 * i);
    }
    return current;
  }

  void WriteLevel(platform::KeyHandle root, std::u16string_view subkey, std::u16string_view valueName,
                  std::uint32_t level) {
    auto created = port_.registry.CreateKey(root, subkey, platform::kKeyReadWrite);
    if (!created) return;
    const platform::RegistryKey key(port_.registry, created->key);
    port_.registry.WriteDword(key.get(), valueName, level);
  }

  // A switch sets or clears its own bit and leaves the others alone; an
  // unknown level name or a value other than 0 and 1 turns every level on.
  static std::uint32_t NewLevel(std::uint32_t current, std::u16string_view displayName, std::int32_t value) {
    std::uint32_t bit = 0;
    if (EqualNoCase(displayName, u"Info")) bit = 1;
    if (EqualNoCase(displayName, u"Warn")) bit = 2;
    if (EqualNoCase(displayName, u"Error")) bit = 4;
    std::uint32_t level = kAllLevels;
    if (bit != 0 && value == 0) level = current & ~bit;
    if (bit != 0 && value == 1) level = current | bit;
    return level > kAllLevels ? kAllLevels : level;
  }

  const CapabilityRecords& records_;
  platform::Port& port_;
  const std::list<CRCCapability>& capabilities_;
  std::uint32_t deadline_;
};

}  // namespace

void ApplyCapabilities(platform::Port& port, const CapabilityRecords& records, const char16_t* text,
                       const platform::ChildDeadlines& deadlines) {
  if (text == nullptr) return;
  // One parse serves both steps: the text and so its model are the same.
  CProvidersParser parser;
  parser.Parse(text);
  static const std::list<CRCCapability> kNone;
  const bool isCapabilitiesText = parser.rootKind == CProvidersParser::kCapabilitiesRoot && parser.curCapabilities;
  Settings settings(port, records, isCapabilitiesText ? parser.curCapabilities->Items : kNone,
                    deadlines.loggingCommand);
  settings.RecordValues();
  if (records.firstConfiguration) {
    records.firstConfiguration = false;
    return;
  }
  settings.Apply();
}

}  // namespace wifi
