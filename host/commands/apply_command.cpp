// apply: log levels and logging commands, through the provider's second
// SetCapabilities call.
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
  provider.SetCapabilities(changed.Text(sent).c_str());

  std::string out = "Asked the provider for:\n";
  for (const std::u16string& name : names) out += Describe(*changed.Find(name), changed);
  if (sent.size() > names.size()) {
    out += "(sent with " + std::to_string(sent.size() - names.size()) + " capabilities they depend on, unchanged)\n";
  }
  Write(Stream::Out, out);
  return kExitSuccess;
}

}  // namespace ulhost
