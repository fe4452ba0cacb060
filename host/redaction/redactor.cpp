#include "host/redaction/redactor.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

#include "base/utf8_text.h"
#include "host/common/markup.h"
#include "host/redaction/markup_redaction.h"
#include "host/redaction/name_spellings.h"
#include "host/redaction/redaction_rules.h"

namespace ulhost {
namespace {

// Pseudonyms of IPv4 addresses come from the benchmarking range
// 198.18.0.0/15; once it has no room left, from the shared address space
// 100.64.0.0/10, then from the reserved 240.0.0.0/4 (but its last /24, which
// holds the broadcast address). Past that, an address is only "[redacted]".
struct Ipv4Range {
  std::uint32_t base;
  std::uint32_t size;
};
constexpr Ipv4Range kIpv4Ranges[] = {{0xC6120000u, 1u << 17}, {0x64400000u, 1u << 22}, {0xF0000000u, (1u << 28) - 256}};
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

const char* const kNamePrefixes[kRedactedKinds] = {"",        "",       "", "network-", "user-", "computer-",
                                                   "domain-", "owner-", "", "",         ""};

}  // namespace

UnicodeTables::UnicodeTables(const UnicodeText& unicode) : fold(65536), word(65536, false) {
  // The system's own tables, asked once for every unit.
  std::u16string units;
  for (std::uint32_t unit = 0; unit < 65536; ++unit) {
    if (unit < 0xD800 || unit > 0xDFFF) units += static_cast<char16_t>(unit);
  }
  const std::u16string folded = unicode.FoldCase(units);
  const std::string words = unicode.LettersAndDigits(units);
  for (std::uint32_t unit = 0; unit < 65536; ++unit) fold[unit] = static_cast<char16_t>(unit);
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (folded.size() == units.size()) fold[units[i]] = folded[i];
    if (words.size() == units.size()) word[units[i]] = words[i] == '1';
  }
  // Whatever the tables say of the ASCII letters and digits, they are word
  // characters and fold as ASCII does.
  for (char16_t c = u'0'; c <= u'9'; ++c) word[c] = true;
  for (char16_t c = u'A'; c <= u'Z'; ++c) {
    word[c] = word[c + 32] = true;
    fold[c] = static_cast<char16_t>(c + 32);
  }
}

Redactor::Redactor(KeyedHash hash, const UnicodeText& unicode, const RedactionEnvironment& environment,
                   std::shared_ptr<const UnicodeTables> tables)
    : hash_(std::move(hash)),
      unicode_(unicode),
      tables_(tables ? std::move(tables) : std::make_shared<const UnicodeTables>(unicode)) {
  AddName(environment.userName, RedactedKind::UserName);
  const std::size_t slash = environment.userProfile.find_last_of(u"\\/");
  if (slash != std::u16string::npos) AddName(environment.userProfile.substr(slash + 1), RedactedKind::UserName);
  AddName(environment.computerName, RedactedKind::ComputerName);
  AddName(environment.dnsDomain, RedactedKind::DnsDomain);
  AddName(environment.netbiosDomain, RedactedKind::DnsDomain);
  for (const std::u16string& owner : environment.owners) AddName(owner, RedactedKind::Owner);
}

const std::u16string& Redactor::NameKey(RedactedKind kind, std::u16string_view name) {
  nameKey_.resize(name.size() + 1);
  nameKey_[0] = static_cast<char16_t>(kind);
  for (std::size_t i = 0; i < name.size(); ++i) nameKey_[i + 1] = tables_->fold[name[i]];
  return nameKey_;
}

void Redactor::AddName(std::u16string_view name, RedactedKind kind) {
  if (name.empty() || name == u"Incorrectly Formatted XML String") return;
  if (!knownNames_.emplace(NameKey(kind, name)).second) return;
  names_.push_back({std::u16string(name), kind});
  stale_ = true;
}

void Redactor::Add(std::u16string_view spelling, Spelling target) {
  folded_.assign(spelling);
  for (char16_t& unit : folded_) unit = tables_->fold[unit];
  automaton_->Add(folded_, static_cast<std::uint32_t>(spellings_.size()));
  spellings_.push_back(target);
}

void Redactor::AddSpellings(std::uint32_t nameIndex) {
  const LearnedName& learned = names_[nameIndex];
  if (IsWeakName(learned.name, [this](char16_t c) { return tables_->word[c]; })) return;
  NameSpellings(learned.name, unicode_, spellingList_);
  for (std::size_t i = 0; i < spellingList_.size(); ++i) Add(spellingList_[i], {Spelling::Target::Name, nameIndex});
  if (learned.kind == RedactedKind::DnsDomain && learned.name.find(u'.') != std::u16string::npos) {
    std::u16string dn = u"dc=";
    for (const char16_t c : learned.name) dn += c == u'.' ? std::u16string(u",dc=") : std::u16string(1, c);
    Add(dn, {Spelling::Target::DomainDn, nameIndex});
  }
}

void Redactor::AddMacSpellings(std::uint32_t macIndex) {
  MacSpellings(learnedMacList_[macIndex], spellingList_);
  for (std::size_t i = 0; i < spellingList_.size(); ++i) Add(spellingList_[i], {Spelling::Target::Mac, macIndex});
}

const TextAutomaton& Redactor::Learned() {
  if (stale_) {
    automaton_ = std::make_unique<TextAutomaton>();
    spellings_.clear();
    for (std::uint32_t i = 0; i < names_.size(); ++i) AddSpellings(i);
    for (std::uint32_t i = 0; i < learnedMacList_.size(); ++i) AddMacSpellings(i);
    automaton_->Build();
    ++builds_;
    stale_ = false;
  }
  return *automaton_;
}

std::size_t Redactor::LongestValue() {
  // The longest pattern rule's value: an IPv6 address in its reversed
  // ip6.arpa form.
  constexpr std::size_t kLongestPattern = 128;
  return std::max(Learned().longest(), kLongestPattern);
}

void Redactor::Learn(const XmlElement& element) {
  for (const XmlElement& child : element.children) {
    const std::u16string& name = child.name;
    if (IsVersionElement(name)) versions_.insert(child.text);
    if (name == u"SSID" || name == u"ProfileName") AddName(child.text, RedactedKind::NetworkName);
    if (name == u"Domain") AddName(child.text, RedactedKind::DnsDomain);
    std::array<std::uint8_t, 6> mac;
    if ((name == u"MACAddress" || name == u"BSSID") && ParseMac(child.text, mac) && learnedMacs_.insert(mac).second) {
      learnedMacList_.push_back(mac);
      stale_ = true;
    }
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
  static constexpr std::u16string_view kNamed[] = {
      u"SSID",          u"ProfileName",  u"Domain",       u"Driver",        u"EEPROM",
      u"Firmware_11a",  u"Firmware_11b", u"Firmware_11g", u"Microcode_11a", u"Microcode_11b",
      u"Microcode_11g", u"MACAddress",   u"BSSID"};
  for (const std::u16string_view name : kNamed) {
    const std::u16string start = u"<" + std::u16string(name) + u">", end = u"</" + std::u16string(name) + u">";
    for (std::size_t at = report.find(start); at != std::u16string_view::npos; at = report.find(start, at)) {
      at += start.size();
      const std::size_t stop = report.find(end, at);
      if (stop == std::u16string_view::npos) break;
      XmlElement holder;
      holder.children.push_back({std::u16string(name), {}, JoinedContent(report.substr(at, stop - at)), {}});
      Learn(holder);
      at = stop;
    }
  }
}

void Redactor::LearnFromFile(std::u16string_view text) {
  for (std::u16string& name : ProfileNames(text)) AddName(name, RedactedKind::UserName);
  for (std::u16string& name : RegisteredOwners(text)) AddName(name, RedactedKind::Owner);
}

void Redactor::LearnFromFile(std::string_view ascii) {
  for (std::u16string& name : ProfileNames(ascii)) AddName(name, RedactedKind::UserName);
  for (std::u16string& name : RegisteredOwners(ascii)) AddName(name, RedactedKind::Owner);
}

std::array<std::uint8_t, 6> Redactor::MacPseudonym(const std::array<std::uint8_t, 6>& mac) {
  std::uint64_t value = 0;
  for (const std::uint8_t byte : mac) value = value << 8 | byte;
  if (const auto found = macs_.find(value); found != macs_.end()) return found->second;
  char hex[13];
  std::snprintf(hex, sizeof hex, "%012llX", static_cast<unsigned long long>(value));
  char message[32];
  // The maker's prefix stays, which support needs; the device's part is the
  // keyed hash's, hashed again while another address has it already, and
  // past a few rounds the next free one.
  std::array<std::uint8_t, 6> made = mac;
  for (unsigned round = 0; round < 4; ++round) {
    const int length = round == 0 ? std::snprintf(message, sizeof message, "mac:%s", hex)
                                  : std::snprintf(message, sizeof message, "mac:%s:%u", hex, round);
    const std::array<std::uint8_t, 32> digest = hash_(std::string_view(message, static_cast<std::size_t>(length)));
    std::copy(digest.begin(), digest.begin() + 3, made.begin() + 3);
    if (!madeMacs_.contains(made) && made != mac) break;
  }
  for (std::uint32_t step = 0; (madeMacs_.contains(made) || made == mac) && step < (1u << 24); ++step) {
    const std::uint32_t device = ((made[3] << 16 | made[4] << 8 | made[5]) + 1) & 0xFFFFFF;
    made[3] = static_cast<std::uint8_t>(device >> 16);
    made[4] = static_cast<std::uint8_t>(device >> 8);
    made[5] = static_cast<std::uint8_t>(device);
  }
  macs_.emplace(value, made);
  madeMacs_.insert(made);
  Count(RedactedKind::Mac);
  return made;
}

std::u16string Redactor::Ipv4Dotted(std::uint32_t a) const {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
  return Ascii(text);
}

const std::u16string& Redactor::Ipv4Pseudonym(std::uint32_t address) {
  const auto dotted = [this](std::uint32_t a) { return Ipv4Dotted(a); };
  if (const auto found = ipv4Spelled_.find(address); found != ipv4Spelled_.end()) return found->second;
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
    // Blocks are never handed out twice: past the end of one range the next
    // one begins.
    // A real network in the range itself never gets its own block.
    std::uint32_t pseudonymNetwork = 0;
    while (ipv4Range_ < std::size(kIpv4Ranges)) {
      const std::uint32_t start = (ipv4Next_ + size - 1) & ~(size - 1);
      if (start >= ipv4Next_ && start + size <= kIpv4Ranges[ipv4Range_].size) {
        ipv4Next_ = start + size;
        pseudonymNetwork = kIpv4Ranges[ipv4Range_].base + start;
        if (pseudonymNetwork != network) break;
        pseudonymNetwork = 0;
        continue;
      }
      ++ipv4Range_;
      ipv4Next_ = 0;
    }
    block = ipv4Blocks_.emplace(network, pseudonymNetwork).first;
  }
  const std::uint32_t pseudonym = block->second == 0 ? 0 : block->second | (address & (size - 1));
  Count(RedactedKind::Ipv4);
  return ipv4Spelled_.emplace(address, pseudonym == 0 ? std::u16string(u"[redacted]") : dotted(pseudonym))
      .first->second;
}

std::array<std::uint8_t, 16> Redactor::Ipv6Pseudonym(const std::array<std::uint8_t, 16>& address) {
  if (const auto found = ipv6_.find(address); found != ipv6_.end()) return found->second;
  // Addresses of one /64 stay in one pseudonym /64 of 2001:db8::/32; the
  // interface part, which may carry the MAC address, is a counter.
  std::array<std::uint8_t, 8> prefix;
  std::copy(address.begin(), address.begin() + 8, prefix.begin());
  const std::uint32_t subnet =
      ipv6Prefixes_.emplace(prefix, static_cast<std::uint32_t>(ipv6Prefixes_.size() + 1)).first->second;
  std::array<std::uint8_t, 16> made{0x20, 0x01, 0x0d, 0xb8};
  for (int i = 0; i < 4; ++i) made[4 + i] = static_cast<std::uint8_t>(subnet >> (24 - 8 * i));
  std::array<std::uint8_t, 8> madePrefix;
  std::copy(made.begin(), made.begin() + 8, madePrefix.begin());
  do {
    const std::uint64_t host = ++ipv6Hosts_[madePrefix];
    for (int i = 0; i < 8; ++i) made[8 + i] = static_cast<std::uint8_t>(host >> (56 - 8 * i));
  } while (made == address);
  ipv6_.emplace(address, made);
  Count(RedactedKind::Ipv6);
  return made;
}

const std::u16string& Redactor::LearnedPseudonym(std::uint32_t index) {
  if (learnedPseudonyms_.size() <= index) learnedPseudonyms_.resize(index + 1, nullptr);
  if (!learnedPseudonyms_[index]) {
    const LearnedName& learned = names_[index];
    learnedPseudonyms_[index] = &NamePseudonym(learned.kind, learned.name);
  }
  return *learnedPseudonyms_[index];
}

const std::array<std::uint8_t, 6>& Redactor::LearnedMacPseudonym(std::uint32_t index) {
  if (learnedMacMade_.size() <= index) learnedMacMade_.resize(index + 1);
  if (!learnedMacMade_[index]) learnedMacMade_[index] = MacPseudonym(learnedMacList_[index]);
  return *learnedMacMade_[index];
}

const std::u16string& Redactor::NamePseudonym(RedactedKind kind, std::u16string_view original) {
  NameKey(kind, original);
  return PseudonymOfKey(kind);
}

const std::u16string& Redactor::PseudonymOfKey(RedactedKind kind) {
  if (const auto found = namePseudonyms_.find(std::u16string_view(nameKey_)); found != namePseudonyms_.end())
    return found->second;
  const std::size_t number = ++nameCounters_[static_cast<std::size_t>(kind)];
  Count(kind);
  return namePseudonyms_
      .emplace(nameKey_, Ascii(kNamePrefixes[static_cast<std::size_t>(kind)] + std::to_string(number)))
      .first->second;
}

std::u16string Redactor::SidPseudonym(std::u16string_view domainPart, std::u16string_view rid) {
  const auto domain =
      sidDomains_.emplace(std::u16string(domainPart), static_cast<std::uint32_t>(sidDomains_.size() + 1));
  const bool wellKnown = rid.size() < 4;
  std::u16string account(rid);
  if (!wellKnown) {
    std::uint32_t count = 0;
    for (const auto& [key, number] : sidAccounts_) count += key.first == domain.first->second ? 1 : 0;
    const auto made = sidAccounts_.emplace(std::make_pair(domain.first->second, std::u16string(rid)), 1000 + count);
    account = Ascii(std::to_string(made.first->second));
    if (made.second) Count(RedactedKind::Sid);
  } else if (domain.second) {
    Count(RedactedKind::Sid);
  }
  return u"S-1-5-21-0-0-" + Ascii(std::to_string(domain.first->second)) + u"-" + account;
}

std::u16string Redactor::EmailPseudonym(std::u16string_view local, std::u16string_view domain) {
  const std::size_t before = counts_[static_cast<std::size_t>(RedactedKind::UserName)].values +
                             counts_[static_cast<std::size_t>(RedactedKind::DnsDomain)].values;
  std::u16string out = NamePseudonym(RedactedKind::UserName, local) + u"@" +
                       NamePseudonym(RedactedKind::DnsDomain, domain) + u".example";
  const std::size_t after = counts_[static_cast<std::size_t>(RedactedKind::UserName)].values +
                            counts_[static_cast<std::size_t>(RedactedKind::DnsDomain)].values;
  if (after != before) Count(RedactedKind::Email);
  return out;
}

// The report's typed elements and the kind of name each holds: one table,
// so that the markup's check and the pseudonym agree on what is typed.
namespace {

std::optional<RedactedKind> TypedKind(std::u16string_view element) {
  if (element == u"SSID" || element == u"ProfileName") return RedactedKind::NetworkName;
  if (element == u"Domain") return RedactedKind::DnsDomain;
  return std::nullopt;
}

}  // namespace

bool Redactor::IsTypedElement(std::u16string_view element) { return TypedKind(element).has_value(); }

bool Redactor::HoldsNoValue(std::u16string_view text) {
  // Written in digits and hyphens alone, the shortest value is a learned
  // name's hex spelling ("414951" for "AIQ": a name too short for three
  // bytes is too weak to look for) and a MAC address is longer; every other
  // rule's value needs a letter, a dot, a colon or an "@".
  constexpr std::size_t kShortestOfDigits = 6;
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  const auto digitOrHyphen = [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-'; };
  return std::all_of(text.begin(), text.end(), blank) ||
         (text.size() < kShortestOfDigits && std::all_of(text.begin(), text.end(), digitOrHyphen));
}

const std::u16string* Redactor::TypedName(std::u16string_view element, std::u16string_view content) {
  const std::optional<RedactedKind> typed = TypedKind(element);
  if (!typed) return nullptr;
  const RedactedKind kind = *typed;
  if (!knownNames_.contains(std::u16string_view(NameKey(kind, content)))) return nullptr;
  ++counts_[static_cast<std::size_t>(kind)].places;
  return &PseudonymOfKey(kind);
}

std::u16string Redactor::RedactBytes(std::u16string_view bytes) {
  std::u16string text = Redact(bytes);
  // Each original replaced wherever it stands, its pseudonym made only when
  // it is found.
  const auto replaceAll = [&](std::u16string_view from, const std::function<std::u16string()>& made,
                              RedactedKind kind) {
    if (from.empty()) return;
    std::u16string to;
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
      if (to.empty()) to = made();
      text.replace(at, from.size(), to);
      ++counts_[static_cast<std::size_t>(kind)].places;
    }
  };
  const auto wide = [](std::u16string_view s) {
    std::u16string out;
    for (const char16_t c : s) {
      out += static_cast<char16_t>(c & 0xFF);
      out += static_cast<char16_t>(c >> 8);
    }
    return out;
  };
  for (const std::array<std::uint8_t, 6>& mac : learnedMacList_) {
    replaceAll(
        std::u16string(mac.begin(), mac.end()),
        [&] {
          const std::array<std::uint8_t, 6> made = MacPseudonym(mac);
          return std::u16string(made.begin(), made.end());
        },
        RedactedKind::Mac);
  }
  for (const LearnedName& learned : names_) {
    if (IsWeakName(learned.name, [this](char16_t c) { return tables_->word[c]; })) continue;
    if (std::all_of(learned.name.begin(), learned.name.end(), [](char16_t c) { return c < 0x100; }))
      replaceAll(
          learned.name, [&] { return NamePseudonym(learned.kind, learned.name); }, learned.kind);
    replaceAll(
        wide(learned.name), [&] { return wide(NamePseudonym(learned.kind, learned.name)); }, learned.kind);
  }
  return text;
}

std::u16string Redactor::Redact(std::u16string_view text) {
  std::size_t consumed = 0;
  return RedactPart(text, 0, text.size(), consumed);
}

std::u16string Redactor::RedactPart(std::u16string_view text, std::size_t begin, std::size_t limit,
                                    std::size_t& consumed) {
  std::u16string out;
  RedactPart(text, begin, limit, consumed, out);
  return out;
}

void Redactor::RedactPart(std::u16string_view text, std::size_t begin, std::size_t limit, std::size_t& consumed,
                          std::u16string& out, const std::function<std::u16string_view()>& alongside,
                          bool searchedAhead) {
  const std::span<const RedactionRule> rules = RedactionRules();
  const TextAutomaton& learned = Learned();
  searchedAhead = searchedAhead && ahead_.data() == text.data() && ahead_.size() == text.size();
  ahead_ = {};
  // The lists (and the second lane's scratch) of this text, and the other
  // pair for the caller's next text.
  if (searchedAhead) current_ = 1 - current_;
  const std::size_t other = 1 - current_;
  scratch_[0].Clear();
  if (!searchedAhead) scratch_[1 + current_].Clear();
  for (std::vector<std::vector<Redaction>>& lists : rulePlaces_) lists.resize(rules.size());
  const auto search = [&](std::size_t r, std::u16string_view in, std::size_t lists) {
    rulePlaces_[lists][r].clear();
    rules[r].find(*this, scratch_[rules[r].beside ? 1 + lists : 0], in, rulePlaces_[lists][r]);
  };
  const auto searchLane = [&](bool beside, std::u16string_view in, std::size_t lists) {
    for (std::size_t r = 0; r < rules.size(); ++r)
      if (rules[r].beside == beside) search(r, in, lists);
  };
  // The two lanes share none of the redactor's state that either changes,
  // so a long text is searched by both at once. The second lane's rules
  // change nothing that settling and merging a text read or change either,
  // so they search the caller's next text, when it said which, while this
  // one is merged.
  //
  // The one pass over a text for the learned values, for the learned rule:
  // a long text's last part is passed over by the second lane along with
  // its rules. Read from far enough before that part, the pass is there
  // where the whole text's would be, and it keeps the matches that end in
  // the part, as they would be found.
  const auto lastPart = [&](std::u16string_view in) { return in.size() - in.size() / 4; };
  const auto findLast = [&](std::u16string_view in, std::vector<TextAutomaton::Match>& into) {
    const std::size_t part = lastPart(in), from = part - std::min(part, learned.longest());
    into.clear();
    learned.Find(in.substr(from), FoldTable(), into);
    std::erase_if(into, [&](const TextAutomaton::Match& m) { return m.end + from <= part; });
    for (TextAutomaton::Match& m : into) m.start += from, m.end += from;
  };
  const auto findLearned = [&] {
    std::vector<TextAutomaton::Match>& matches = scratch_[0].Matches();
    matches.clear();
    if (!searchedAhead || lastFound_[current_] != builds_) {
      learned.Find(text, FoldTable(), matches);
      return;
    }
    learned.Find(text.substr(0, lastPart(text)), FoldTable(), matches);
    const std::vector<TextAutomaton::Match>& last = scratch_[1 + current_].Matches();
    matches.insert(matches.end(), last.begin(), last.end());
  };
  std::u16string_view next;
  bool nextSearched = false;
  const auto searchNext = [&] {
    if (next.size() < kLongText) return;
    scratch_[1 + other].Clear();
    searchLane(true, next, other);
    findLast(next, scratch_[1 + other].Matches());
    lastFound_[other] = builds_;
    nextSearched = true;
  };
  bool laneBusy = false;
  const auto finishLane = [&] {
    if (!laneBusy) return;
    laneBusy = false;
    lane_->Finish();
  };
  std::vector<std::vector<Redaction>>& found = rulePlaces_[current_];
  try {
    if (text.size() < kLongText) {
      findLearned();
      searchLane(false, text, current_);
      searchLane(true, text, current_);
      if (alongside) alongside();
    } else if (searchedAhead) {
      // Its rules done already, the second lane takes the caller's work.
      if (!lane_) lane_ = std::make_unique<SecondLane>();
      lane_->Start([&] {
        if (alongside) next = alongside();
        searchNext();
      });
      laneBusy = true;
      findLearned();
      searchLane(false, text, current_);
    } else {
      // The caller's work goes to the lane that is done first.
      if (!lane_) lane_ = std::make_unique<SecondLane>();
      std::atomic<bool> taken{!alongside};
      const auto takeAlongside = [&] {
        if (!taken.exchange(true)) next = alongside();
      };
      lane_->Start([&] {
        searchLane(true, text, current_);
        takeAlongside();
      });
      laneBusy = true;
      findLearned();
      searchLane(false, text, current_);
      takeAlongside();
      finishLane();
      if (next.size() >= kLongText) {
        lane_->Start(searchNext);
        laneBusy = true;
      }
    }
    Merge(text, begin, limit, consumed, out, found);
  } catch (...) {
    // The lane reads the texts and the lists until it is done.
    try {
      finishLane();
    } catch (...) {
    }
    throw;
  }
  finishLane();
  if (nextSearched) ahead_ = next;
}

void Redactor::Merge(std::u16string_view text, std::size_t begin, std::size_t limit, std::size_t& consumed,
                     std::u16string& out, std::vector<std::vector<Redaction>>& found) {
  const std::span<const RedactionRule> rules = RedactionRules();
  // Where two rules claim overlapping places, the earlier and longer wins,
  // then the rule earlier in the table, then the place the rule found first.
  // Each rule's places in that order, and then the rules' lists merged.
  const auto before = [](const Redaction& a, const Redaction& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  };
  for (std::size_t r = 0; r < rules.size(); ++r) {
    std::vector<Redaction>& places = found[r];
    if (rules[r].settle) rules[r].settle(*this, scratch_[0], text, places);
    if (std::is_sorted(places.begin(), places.end(), before)) continue;
    // Sorted through buffers kept from call to call, which under Windows
    // spares mapping a large block afresh each time.
    sortOrder_.resize(places.size());
    for (std::uint32_t i = 0; i < sortOrder_.size(); ++i) sortOrder_[i] = i;
    std::sort(sortOrder_.begin(), sortOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
      if (before(places[a], places[b])) return true;
      return !before(places[b], places[a]) && a < b;
    });
    sorted_.clear();
    for (const std::uint32_t i : sortOrder_) sorted_.push_back(places[i]);
    places.swap(sorted_);
  }
  // Only the rules that found places take part, in the table's order.
  next_.assign(rules.size(), 0);
  finders_.clear();
  for (std::size_t r = 0; r < rules.size(); ++r)
    if (!found[r].empty()) finders_.push_back(r);
  out.clear();
  out.reserve(limit - begin);
  std::size_t at = begin;
  for (;;) {
    const Redaction* won = nullptr;
    std::size_t wonRule = 0;
    for (const std::size_t r : finders_) {
      const std::vector<Redaction>& places = found[r];
      std::size_t& next = next_[r];
      while (next < places.size() && places[next].start < at) ++next;
      if (next == places.size() || places[next].start >= limit) continue;
      if (!won || before(places[next], *won)) won = &places[next], wonRule = r;
    }
    if (!won) break;
    ++next_[wonRule];
    out.append(text.substr(at, won->start - at));
    if (won->name.empty()) {
      out += won->replacement;
    } else if (won->learned != Redaction::kNotLearned) {
      out += LearnedPseudonym(won->learned);
    } else {
      out += NamePseudonym(won->kind, won->name);
    }
    at = won->end;
    ++counts_[static_cast<std::size_t>(won->kind)].places;
    // A secret is a value of its own wherever it is replaced; counted here,
    // not where it is found, since a part's context and overlap are searched
    // too and replaced by the part before or after.
    if (won->kind == RedactedKind::Secret) Count(RedactedKind::Secret);
  }
  if (at < limit) {
    out.append(text.substr(at, limit - at));
    at = limit;
  }
  consumed = at;
}

}  // namespace ulhost
