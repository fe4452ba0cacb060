#include "host/redaction/redactor.h"

#include <algorithm>
#include <cstdio>

#include "base/ascii_case.h"
#include "base/utf8_text.h"
#include "host/redaction/redaction_rules.h"

namespace ulhost {
namespace {

// Pseudonyms of IPv4 addresses come from the benchmarking range
// 198.18.0.0/15, of IPv6 addresses from the documentation range 2001:db8::/32.
constexpr std::uint32_t kIpv4Base = 0xC6120000u;
constexpr std::uint32_t kIpv4Size = 1u << 17;
// An address outside every subnet the report's masks give is taken to be in
// a /24; subnets wider than a /16 keep only their low sixteen host bits.
constexpr int kDefaultPrefix = 24;
constexpr int kWidestPrefix = 16;

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::uint32_t PrefixMask(int prefix) { return prefix == 0 ? 0 : ~0u << (32 - prefix); }

int PrefixLength(std::uint32_t mask) {
  int length = 0;
  while (length < 32 && (mask & (1u << (31 - length)))) ++length;
  return length;
}

bool IsVersionElement(std::u16string_view name) {
  return name == u"Driver" || name == u"EEPROM" || name.starts_with(u"Firmware_") || name.starts_with(u"Microcode_") ||
         name.find(u"Version") != std::u16string_view::npos;
}

const char* kNamePrefixes[kRedactedKinds] = {"", "", "", "network-", "user-", "computer-", "domain-"};

}  // namespace

Redactor::Redactor(KeyedHash hash, const RedactionEnvironment& environment) : hash_(std::move(hash)) {
  AddName(environment.userName, RedactedKind::UserName);
  const std::size_t slash = environment.userProfile.find_last_of(u"\\/");
  if (slash != std::u16string::npos) AddName(environment.userProfile.substr(slash + 1), RedactedKind::UserName);
  AddName(environment.computerName, RedactedKind::ComputerName);
  AddName(environment.dnsDomain, RedactedKind::DnsDomain);
}

void Redactor::AddName(std::u16string_view name, RedactedKind kind) {
  if (name.empty() || name == u"Incorrectly Formatted XML String") return;
  for (const auto& [known, knownKind] : names_) {
    if (wifi::EqualNoCase(known, name)) return;
  }
  names_.emplace_back(name, kind);
  // Longest first, so that "Corp Guest" is taken whole before "Corp".
  std::stable_sort(names_.begin(), names_.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

void Redactor::Learn(const XmlElement& element) {
  for (const XmlElement& child : element.children) {
    const std::u16string& name = child.name;
    if (IsVersionElement(name)) versions_.insert(child.text);
    if (name == u"SSID" || name == u"ProfileName") AddName(child.text, RedactedKind::NetworkName);
    if (name == u"Domain") AddName(child.text, RedactedKind::DnsDomain);
    std::array<std::uint8_t, 6> mac;
    if ((name == u"MACAddress" || name == u"BSSID") && ParseMac(child.text, mac)) learnedMacs_.insert(mac);
    Learn(child);
  }
  // The report's masks decide which addresses share a subnet.
  const auto subnet = [&](std::u16string_view addressName, std::u16string_view maskName) {
    std::uint32_t address, mask;
    if (ParseIpv4(element.ChildText(addressName), address) && ParseIpv4(element.ChildText(maskName), mask)) {
      const int prefix = PrefixLength(mask);
      if (PrefixMask(prefix) == mask) subnets_.emplace_back(address & mask, prefix);
    }
  };
  if (element.name == u"TCPIPInfo") {
    for (const std::u16string_view name : {u"IPAddress", u"DefaultGateway", u"DHCPServer", u"PrimaryDNS",
                                           u"SecondaryDNS", u"PrimaryWINS", u"SecondaryWINS"}) {
      std::uint32_t address;
      if (ParseIpv4(element.ChildText(name), address)) learnedIpv4_.insert(address);
    }
    subnet(u"IPAddress", u"SubnetMask");
    subnet(u"DHCPServer", u"DHCPSubnetMask");
  }
}

void Redactor::LearnFromText(std::u16string_view report) {
  static constexpr std::u16string_view kNamed[] = {u"SSID",          u"ProfileName",   u"Domain",       u"Driver",
                                                   u"EEPROM",        u"Firmware_11a",  u"Firmware_11b", u"Firmware_11g",
                                                   u"Microcode_11a", u"Microcode_11b", u"Microcode_11g"};
  for (const std::u16string_view name : kNamed) {
    const std::u16string start = u"<" + std::u16string(name) + u">", end = u"</" + std::u16string(name) + u">";
    for (std::size_t at = report.find(start); at != std::u16string_view::npos; at = report.find(start, at)) {
      at += start.size();
      const std::size_t stop = report.find(end, at);
      if (stop == std::u16string_view::npos) break;
      std::u16string_view value = report.substr(at, stop - at);
      if (value.starts_with(u"<![CDATA[") && value.ends_with(u"]]>")) value = value.substr(9, value.size() - 12);
      XmlElement holder;
      holder.children.push_back({std::u16string(name), {}, std::u16string(value), {}});
      Learn(holder);
      at = stop;
    }
  }
}

void Redactor::Count(RedactedKind kind, bool newValue) {
  if (newValue) ++counts_[static_cast<std::size_t>(kind)].values;
}

std::u16string Redactor::MacPseudonym(const std::array<std::uint8_t, 6>& mac, bool* already) {
  std::uint64_t value = 0;
  char hex[13];
  for (const std::uint8_t byte : mac) value = value << 8 | byte;
  std::snprintf(hex, sizeof hex, "%012llX", static_cast<unsigned long long>(value));
  *already = madeMacs_.contains(Ascii(hex));
  if (*already) return Ascii(hex);
  if (const auto found = macs_.find(value); found != macs_.end()) return found->second;
  // The maker's prefix stays, which support needs; the device's part is the
  // keyed hash's.
  const std::array<std::uint8_t, 32> digest = hash_(std::string("mac:") + hex);
  char made[13];
  std::snprintf(made, sizeof made, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], digest[0], digest[1], digest[2]);
  const std::u16string pseudonym = Ascii(made);
  macs_.emplace(value, pseudonym);
  madeMacs_.insert(pseudonym);
  Count(RedactedKind::Mac, true);
  return pseudonym;
}

std::u16string Redactor::Ipv4Pseudonym(std::uint32_t address, bool* already) {
  const auto dotted = [](std::uint32_t a) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
    return Ascii(text);
  };
  *already = (address & ~(kIpv4Size - 1)) == kIpv4Base || madeIpv4_.contains(address);
  if (*already) return dotted(address);
  if (const auto found = ipv4_.find(address); found != ipv4_.end()) return dotted(found->second);

  int prefix = kDefaultPrefix;
  for (const auto& [network, length] : subnets_) {
    if ((address & PrefixMask(length)) == network) {
      prefix = length;
      break;
    }
  }
  prefix = std::max(prefix, kWidestPrefix);
  const std::uint32_t size = 1u << (32 - prefix);
  const std::uint32_t network = address & PrefixMask(prefix);
  auto block = ipv4Blocks_.find(network);
  if (block == ipv4Blocks_.end()) {
    std::uint32_t start = (nextIpv4Block_ + size - 1) & ~(size - 1);
    // Past the end of the range the blocks start again: with that many
    // subnets, two of them share pseudonyms.
    if (start + size > kIpv4Size) start = 0;
    nextIpv4Block_ = start + size;
    block = ipv4Blocks_.emplace(network, kIpv4Base + start).first;
  }
  const std::uint32_t pseudonym = block->second | (address & (size - 1));
  ipv4_.emplace(address, pseudonym);
  madeIpv4_.insert(pseudonym);
  Count(RedactedKind::Ipv4, true);
  return dotted(pseudonym);
}

std::u16string Redactor::Ipv6Pseudonym(const std::array<std::uint8_t, 16>& address, bool* already) {
  const auto spelled = [](const std::array<std::uint8_t, 16>& a) {
    std::string text;
    char group[8];
    for (int g = 0; g < 8; ++g) {
      std::snprintf(group, sizeof group, g == 0 ? "%x" : ":%x", a[2 * g] << 8 | a[2 * g + 1]);
      text += group;
    }
    return Ascii(text);
  };
  *already = (address[0] == 0x20 && address[1] == 0x01 && address[2] == 0x0d && address[3] == 0xb8) ||
             madeIpv6_.contains(address);
  if (*already) return spelled(address);
  if (const auto found = ipv6_.find(address); found != ipv6_.end()) return spelled(found->second);
  // Addresses of one /64 stay in one pseudonym /64; the interface part,
  // which may carry the MAC address, is a counter.
  std::array<std::uint8_t, 8> prefix;
  std::copy(address.begin(), address.begin() + 8, prefix.begin());
  const std::uint32_t subnet =
      ipv6Prefixes_.emplace(prefix, static_cast<std::uint32_t>(ipv6Prefixes_.size() + 1)).first->second;
  std::array<std::uint8_t, 16> made{0x20, 0x01, 0x0d, 0xb8};
  made[4] = static_cast<std::uint8_t>(subnet >> 24);
  made[5] = static_cast<std::uint8_t>(subnet >> 16);
  made[6] = static_cast<std::uint8_t>(subnet >> 8);
  made[7] = static_cast<std::uint8_t>(subnet);
  const std::size_t host = ipv6_.size() + 1;
  made[14] = static_cast<std::uint8_t>(host >> 8);
  made[15] = static_cast<std::uint8_t>(host);
  ipv6_.emplace(address, made);
  madeIpv6_.insert(made);
  Count(RedactedKind::Ipv6, true);
  return spelled(made);
}

std::u16string Redactor::NamePseudonym(RedactedKind kind, std::u16string_view original) {
  const auto key = std::make_pair(kind, wifi::AsciiLower(original));
  if (const auto found = namePseudonyms_.find(key); found != namePseudonyms_.end()) return found->second;
  const std::size_t number = ++nameCounters_[static_cast<std::size_t>(kind)];
  std::u16string pseudonym = Ascii(kNamePrefixes[static_cast<std::size_t>(kind)] + std::to_string(number));
  namePseudonyms_.emplace(key, pseudonym);
  Count(kind, true);
  return pseudonym;
}

std::u16string Redactor::Redact(std::u16string_view text) {
  struct Found {
    Redaction redaction;
    std::size_t rule;
  };
  std::vector<Found> found;
  std::vector<Redaction> places;
  const std::span<const RedactionRule> rules = RedactionRules();
  for (std::size_t r = 0; r < rules.size(); ++r) {
    places.clear();
    rules[r].find(*this, rules[r].kind, text, places);
    for (Redaction& place : places) found.push_back({std::move(place), r});
  }
  // Where two rules claim overlapping places, the earlier and longer wins,
  // then the rule earlier in the table.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.redaction.start != b.redaction.start) return a.redaction.start < b.redaction.start;
    if (a.redaction.end != b.redaction.end) return a.redaction.end > b.redaction.end;
    return a.rule < b.rule;
  });
  std::u16string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (const Found& f : found) {
    if (f.redaction.start < at) continue;
    out.append(text.substr(at, f.redaction.start - at));
    out += f.redaction.name.empty() ? f.redaction.replacement : NamePseudonym(f.redaction.kind, f.redaction.name);
    at = f.redaction.end;
    ++counts_[static_cast<std::size_t>(f.redaction.kind)].places;
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace ulhost
