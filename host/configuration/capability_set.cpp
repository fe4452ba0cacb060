/*
 * Keeps the capabilities a configuration offers, each with the value to send, and writes them as
 * the XML text the provider takes. The constructor fills the list, Set and the two switches change
 * values in it, and Text writes the list as it stands, so a change counts only in texts made after
 * it. Set accepts a name in another case and checks the value against the configuration; the
 * switches go by the exact name and check nothing. Entries keep the configuration's order, with
 * added ones at the end.
 */
#include "host/configuration/capability_set.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/ascii_case.h"
#include "base/decimal_text.h"
#include "base/utf8_text.h"
#include "host/common/host_error.h"
#include "host/common/markup.h"

namespace ulhost {
namespace {

// Levenshtein distance in a single row: before round i, row[j] is the cost of turning the first i
// - 1 characters of a into the first j of b. "gc" against "gci" gives 1.
std::size_t EditDistance(std::u16string_view a, std::u16string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, because it is the diagonal neighbour of the next column.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

void Element(std::u16string& out, std::u16string_view name, std::u16string_view text) {
  out += u'<';
  out += name;
  out += u'>';
  out += EscapeXml(text);
  out += u"</";
  out += name;
  out += u'>';
}

// Everything the configuration said, so that the provider's second call can
// act on the metadata; only the value is the host's.
void AppendCapability(std::u16string& out, const OfferedCapability& offered) {
  // A field the configuration left out is left out here too, while the key and the value are
  // always written.
  const ConfiguredCapability& c = offered.capability;
  out += u"<Capability>";
  if (c.name) Element(out, u"Name", *c.name);
  if (c.displayName) Element(out, u"DisplayName", *c.displayName);
  Element(out, u"Key", wifi::UnsignedDecimal(c.key));
  Element(out, u"Value", offered.value);
  if (c.defaultValue) Element(out, u"DefaultValue", *c.defaultValue);
  if (c.groupName) Element(out, u"GroupName", *c.groupName);
  if (!c.visible) Element(out, u"Visibility", u"0");
  if (const auto& meta = c.meta) {
    out += u"<MetaData>";
    Element(out, u"DataType", wifi::SignedDecimal(meta->dataType));
    Element(out, u"Reference", wifi::SignedDecimal(meta->reference));
    Element(out, u"RefPath", meta->refPath);
    Element(out, u"DependentTag", meta->dependentTag);
    if (meta->hasRange) {
      Element(out, u"Min", wifi::SignedDecimal(meta->min));
      Element(out, u"Max", wifi::SignedDecimal(meta->max));
    }
    out += u"</MetaData>";
  }
  out += u"</Capability>";
}

// A whole decimal number and nothing else: what the provider reads as a
// number must not be read from the front of a longer text.
std::optional<long long> WholeNumber(std::u16string_view text) {
  std::size_t at = text.starts_with(u'-') ? 1 : 0;
  // Refuses an empty text and a lone minus sign; at most ten digits keep the sum below far from
  // overflow.
  if (at == text.size() || text.size() - at > 10) return std::nullopt;
  long long value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < u'0' || text[at] > u'9') return std::nullopt;
    value = value * 10 + (text[at] - u'0');
  }
  return text.starts_with(u'-') ? -value : value;
}

// What a capability takes, by its configuration: a number in the range its
// metadata gives, 0 to 7 for a log-level register (the sum of its three
// level bits), a number where its configured value or default is one, and
// any text otherwise.
void CheckValue(const OfferedCapability& offered, std::u16string_view value) {
  const ConfiguredCapability& c = offered.capability;
  const std::string name = wifi::Utf16ToUtf8(TextOf(c.name));
  std::optional<std::pair<long long, long long>> range;
  if (c.meta && c.meta->hasRange) range = {c.meta->min, c.meta->max};
  // Comes second so that it replaces a range the metadata gives.
  if (c.meta && c.meta->reference == 1 && c.meta->dataType == 3) range = {0, 7};
  // Goes by the configured value, not the one set last, so an earlier Set does not change what is
  // accepted. With "3" configured and no range, "-12" passes and "abc" is refused.
  const bool numeric = range || WholeNumber(TextOf(c.value)) || WholeNumber(TextOf(c.defaultValue));
  if (!numeric) return;
  const auto number = WholeNumber(value);
  const std::string shown = "\"" + wifi::Utf16ToUtf8(value) + "\"";
  if (!number) throw UsageError(name + " takes a whole number, not " + shown);
  if (range && (*number < range->first || *number > range->second)) {
    throw UsageError(name + " takes " + std::to_string(range->first) + " to " + std::to_string(range->second) +
                     ", not " + shown);
  }
}

}  // namespace

std::u16string TextOf(const ConfiguredCapability::Text& text) { return text.value_or(u""); }

CapabilitySet::CapabilitySet(const std::u16string& capabilitiesText, const std::string& configShown) {
  for (ConfiguredCapability& capability : ReadCapabilities(capabilitiesText)) {
    const std::u16string value = TextOf(capability.value);
    // An empty configured value counts as absent and gives way to the default; without a default,
    // the value sent is empty. Both are read before the next line moves the capability away.
    std::u16string sent = value.empty() ? TextOf(capability.defaultValue) : value;
    capabilities_.push_back({std::move(capability), std::move(sent)});
  }
  if (capabilities_.empty()) {
    throw UsageError("the configuration " + configShown + " offers no capabilities");
  }
}

const OfferedCapability* CapabilitySet::Find(std::u16string_view name) const {
  for (const OfferedCapability& offered : capabilities_) {
    if (offered.capability.name && *offered.capability.name == name) return &offered;
  }
  return nullptr;
}

// Changes every entry of that name, not just the first, so that duplicates in the configuration
// never go out with different values. False means that no entry has the name.
bool CapabilitySet::Assign(std::u16string_view name, std::u16string_view value) {
  bool found = false;
  for (OfferedCapability& offered : capabilities_) {
    if (offered.capability.name && *offered.capability.name == name) {
      offered.value = value;
      found = true;
    }
  }
  return found;
}

const OfferedCapability* CapabilitySet::FindIgnoringCase(std::u16string_view name) const {
  const std::u16string wanted = wifi::AsciiLower(name);
  for (const OfferedCapability& offered : capabilities_) {
    if (wifi::AsciiLower(TextOf(offered.capability.name)) == wanted) return &offered;
  }
  return nullptr;
}

// Returns the name as the configuration spells it. The exact match goes first, so that names
// differing only in case can each be reached.
std::u16string CapabilitySet::Set(const Setting& setting) {
  const OfferedCapability* offered = Find(setting.name);
  if (offered == nullptr) offered = FindIgnoringCase(setting.name);
  if (offered != nullptr) {
    // Throws before anything is assigned, so a refused value leaves the set as it was.
    CheckValue(*offered, setting.value);
    const std::u16string name = TextOf(offered->capability.name);
    Assign(name, setting.value);
    return name;
  }

  std::vector<std::pair<std::size_t, std::u16string>> ranked;
  for (const OfferedCapability& offered : capabilities_) {
    const std::u16string name = TextOf(offered.capability.name);
    ranked.emplace_back(EditDistance(wifi::AsciiLower(name), wifi::AsciiLower(setting.name)), name);
  }
  // Pairs sort by distance and then by name, so equally near names come in alphabetical order.
  std::sort(ranked.begin(), ranked.end());
  std::string nearest;
  for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) {
    nearest += (i == 0 ? "" : ", ") + wifi::Utf16ToUtf8(ranked[i].second);
  }
  throw UsageError("the configuration offers no capability " + wifi::Utf16ToUtf8(setting.name) +
                   "; nearest: " + nearest);
}

// A capability the configuration does not offer is added with its name and value only, so the
// provider is still asked for it.
void CapabilitySet::SwitchOn(std::u16string_view name) {
  if (Assign(name, u"1")) return;
  OfferedCapability added;
  added.capability.name = std::u16string(name);
  added.value = u"1";
  capabilities_.push_back(std::move(added));
}

// Unlike SwitchOn, adds nothing when the name is not in the list.
void CapabilitySet::SwitchOff(std::u16string_view name) { Assign(name, u"0"); }

std::u16string CapabilitySet::Text() const {
  std::u16string out = u"<Capabilities>";
  for (const OfferedCapability& offered : capabilities_) AppendCapability(out, offered);
  return out + u"</Capabilities>";
}

// Names must match exactly; one that is not in the list is passed over, so the outer element can
// come out empty.
std::u16string CapabilitySet::Text(const std::set<std::u16string>& names) const {
  std::u16string out = u"<Capabilities>";
  for (const OfferedCapability& offered : capabilities_) {
    if (names.contains(TextOf(offered.capability.name))) AppendCapability(out, offered);
  }
  return out + u"</Capabilities>";
}

}  // namespace ulhost
