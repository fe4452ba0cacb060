// apply: log levels and logging commands, through the provider's second
// SetCapabilities call.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/ascii_case.h"
#include "host/commands/commands.h"
#include "host/common/console.h"
#include "host/common/host_error.h"
#include "host/session/loaded_provider.h"

namespace ulhost {
namespace {

std::vector<std::u16string> SplitRefPath(std::u16string_view text) {
  std::vector<std::u16string> parts;
  std::u16string part;
  for (const char16_t c : text) {
    if (c != u'|') {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(std::move(part));
      part.clear();
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

bool IsCommand(const OfferedCapability& offered) {
  const auto& meta = offered.capability.meta;
  return meta && meta->reference == 2;
}

bool IsRegister(const OfferedCapability* offered) {
  const CapabilityMeta* meta = offered && offered->capability.meta ? &*offered->capability.meta : nullptr;
  return meta != nullptr && meta->reference == 1 && meta->dataType == 3;
}

std::u16string DependentTag(const OfferedCapability& offered) {
  const auto& meta = offered.capability.meta;
  return meta ? meta->dependentTag : std::u16string();
}

// What the provider will do with one changed capability, in words.
std::string Describe(const OfferedCapability& offered, const CapabilitySet& set) {
  const std::string line =
      "  " + wifi::Utf16ToUtf8(TextOf(offered.capability.name)) + " = " + wifi::Utf16ToUtf8(offered.value);
  if (IsCommand(offered)) {
    const auto parts = SplitRefPath(offered.capability.meta->refPath);
    if (offered.value == u"1") {
      return line + ": runs its on-command " + (parts.empty() ? "(none)" : "\"" + wifi::Utf16ToUtf8(parts[0]) + "\"") +
             "\n";
    }
    return line + ": runs its off-command " +
           (parts.size() < 2 ? "(none)" : "\"" + wifi::Utf16ToUtf8(parts[1]) + "\"") + "\n";
  }
  const std::u16string tag = DependentTag(offered);
  const OfferedCapability* target = tag.empty() ? nullptr : set.FindIgnoringCase(tag);
  if (IsRegister(target)) {
    return line + ": sets the " + wifi::Utf16ToUtf8(TextOf(offered.capability.displayName)) + " level of " +
           wifi::Utf16ToUtf8(target->capability.meta->refPath) + "\n";
  }
  if (target != nullptr && IsCommand(*target)) {
    return line + ": a level for the command of " + wifi::Utf16ToUtf8(TextOf(target->capability.name)) + "\n";
  }
  return line + ": value recorded\n";
}

// A level register's path as the provider splits it: the hive up to the
// first "\\", the subkey up to "|", the value's name up to the next "|".
struct RegisterPath {
  HKEY root;
  std::wstring subkey, value;
};

RegisterPath SplitRegisterPath(std::u16string_view text) {
  while (text.starts_with(u'\\')) text.remove_prefix(1);
  const std::size_t slash = text.find(u'\\');
  const std::u16string_view hive = text.substr(0, slash);
  std::u16string_view rest = slash == std::u16string_view::npos ? std::u16string_view() : text.substr(slash + 1);
  const std::size_t bar = rest.find(u'|');
  std::u16string_view subkey = rest.substr(0, bar), value;
  if (bar != std::u16string_view::npos) value = rest.substr(bar + 1, rest.find(u'|', bar + 1) - bar - 1);
  const auto wide = [](std::u16string_view part) { return std::wstring(part.begin(), part.end()); };
  return {wifi::EqualNoCase(hive, u"HKEY_CURRENT_USER") ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, wide(subkey),
          wide(value)};
}

std::string RegisterState(const RegisterPath& path) {
  DWORD value = 0, size = sizeof value;
  const LSTATUS status =
      RegGetValueW(path.root, path.subkey.c_str(), path.value.c_str(), RRF_RT_ANY, nullptr, &value, &size);
  if (status == ERROR_FILE_NOT_FOUND) return "absent";
  if (status != ERROR_SUCCESS || size != sizeof value) return "not a 32-bit value";
  return std::to_string(value);
}

std::string FileState(const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return "absent";
  SYSTEMTIME time;
  FileTimeToSystemTime(&data.ftLastWriteTime, &time);
  char text[96];
  std::snprintf(text, sizeof text, "%llu bytes, written %04u-%02u-%02u %02u:%02u:%02u.%03u UTC",
                (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, time.wYear,
                time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
  return text;
}

// What the provider's call can change, read before and after it: the level
// registers and the command capabilities' log files.
struct Watched {
  std::string label;
  std::function<std::string()> read;
  std::string before;
};

std::vector<Watched> WatchedBy(const std::set<std::u16string>& sent, const CapabilitySet& set) {
  std::vector<Watched> watched;
  for (const std::u16string& name : sent) {
    const OfferedCapability* offered = set.Find(name);
    if (offered == nullptr || !offered->capability.meta) continue;
    const std::u16string& refPath = offered->capability.meta->refPath;
    if (IsRegister(offered)) {
      const RegisterPath path = SplitRegisterPath(refPath);
      watched.push_back({"level register " + wifi::Utf16ToUtf8(refPath), [path] { return RegisterState(path); }, {}});
    } else if (IsCommand(*offered)) {
      const auto parts = SplitRefPath(refPath);
      if (parts.size() < 3) continue;
      const std::filesystem::path file(parts[2]);
      watched.push_back({"log file " + wifi::Utf16ToUtf8(parts[2]) + " of " + wifi::Utf16ToUtf8(name),
                         [file] { return FileState(file); },
                         {}});
    }
  }
  return watched;
}

}  // namespace

int RunApply(const Options& options) {
  const LoadedProvider loaded(options.session, nullptr);
  CapabilitySet changed = loaded.capabilities;
  std::set<std::u16string> names;
  for (const Setting& setting : options.settings) {
    names.insert(changed.Set(setting));
  }
  // The provider acts only on what the second text holds: a level switch
  // needs its register beside it, a command its contributors, and a changed
  // contributor the running command it feeds.
  std::set<std::u16string> sent = names;
  for (const std::u16string& name : names) {
    const OfferedCapability& offered = *changed.Find(name);
    const std::u16string tag = DependentTag(offered);
    if (const OfferedCapability* target = tag.empty() ? nullptr : changed.FindIgnoringCase(tag)) {
      if (IsRegister(target) || (IsCommand(*target) && target->value == u"1")) {
        sent.insert(TextOf(target->capability.name));
      }
    }
    if (IsCommand(offered)) {
      for (const OfferedCapability& other : changed.capabilities()) {
        if (wifi::EqualNoCase(DependentTag(other), name)) sent.insert(TextOf(other.capability.name));
      }
    }
  }

  const ProviderLibrary& provider = loaded.session.provider();
  // The first call of a provider's life records values only; the second acts.
  provider.SetCapabilities(loaded.capabilities.Text().c_str());
  std::vector<Watched> watched = WatchedBy(sent, changed);
  for (Watched& one : watched) one.before = one.read();
  provider.SetCapabilities(changed.Text(sent).c_str());

  std::string out = "Asked the provider for:\n";
  for (const std::u16string& name : names) out += Describe(*changed.Find(name), changed);
  if (sent.size() > names.size()) {
    out += "(sent with " + std::to_string(sent.size() - names.size()) + " capabilities they depend on, unchanged)\n";
  }
  out += "What the provider did:\n";
  if (watched.empty()) out += "  nothing ulhost can read back: the values are recorded\n";
  for (const Watched& one : watched) {
    const std::string after = one.read();
    out += "  " + one.label + ": " + (after == one.before ? "unchanged, " + after : one.before + " -> " + after) + "\n";
  }
  Write(Stream::Out, out);
  return kExitSuccess;
}

}  // namespace ulhost
