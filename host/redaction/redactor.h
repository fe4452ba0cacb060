// Personal data out of a bundle before it leaves the company: addresses,
// network and profile names, user, computer and domain names, each replaced
// by a pseudonym that stays the same throughout the bundle, so that the
// bundle can still be analysed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/reading/report_document.h"

namespace ulhost {

enum class RedactedKind { Mac, Ipv4, Ipv6, NetworkName, UserName, ComputerName, DnsDomain };
inline constexpr std::size_t kRedactedKinds = 7;

// A keyed hash of the bundle's secret key (HMAC-SHA-256 on Windows).
using KeyedHash = std::function<std::array<std::uint8_t, 32>(std::string_view message)>;

// What the machine says about its user: the values to take out wherever
// they appear. Empty ones are not looked for.
struct RedactionEnvironment {
  std::u16string userName;
  std::u16string computerName;
  std::u16string dnsDomain;
  std::u16string userProfile;  // the profile folder
};

struct RedactedCount {
  std::size_t values = 0;  // distinct originals
  std::size_t places = 0;  // replacements made
};

// One replacement the rules found: text[start, end) becomes `replacement`,
// or for a name, the name's pseudonym, numbered where it is first met.
struct Redaction {
  std::size_t start = 0;
  std::size_t end = 0;
  std::u16string replacement;
  RedactedKind kind;
  std::u16string name;
};

class Redactor {
 public:
  Redactor(KeyedHash hash, const RedactionEnvironment& environment);

  // The values of the report's typed elements: MACs and BSSIDs, addresses
  // and their masks, network and profile names, the DNS domain; and the
  // version numbers, which are no addresses.
  void Learn(const XmlElement& root);
  // The same from a report that is not well-formed: its typed elements found
  // as text, in the forms the provider writes them.
  void LearnFromText(std::u16string_view report);

  // Every rule applied to `text`. Applying it again to its own output changes
  // nothing: pseudonyms are recognised as such.
  std::u16string Redact(std::u16string_view text);

  const std::array<RedactedCount, kRedactedKinds>& counts() const { return counts_; }

  // For the rules table: pseudonyms and what the report taught.
  std::u16string MacPseudonym(const std::array<std::uint8_t, 6>& mac, bool* already);
  std::u16string Ipv4Pseudonym(std::uint32_t address, bool* already);
  std::u16string Ipv6Pseudonym(const std::array<std::uint8_t, 16>& address, bool* already);
  // network-1, user-1, computer-1, domain-1: in order of first appearance.
  std::u16string NamePseudonym(RedactedKind kind, std::u16string_view original);
  bool IsVersion(std::u16string_view text) const { return versions_.contains(std::u16string(text)); }
  // A MAC address or BSSID of the report's typed elements.
  bool IsLearnedMac(const std::array<std::uint8_t, 6>& mac) const { return learnedMacs_.contains(mac); }
  // An address of the report's TCP/IP settings.
  bool IsLearnedIpv4(std::uint32_t address) const { return learnedIpv4_.contains(address); }
  // Learned names with the kind of each, longest first.
  const std::vector<std::pair<std::u16string, RedactedKind>>& names() const { return names_; }
  void AddName(std::u16string_view name, RedactedKind kind);

 private:
  void Count(RedactedKind kind, bool newValue);

  KeyedHash hash_;
  std::array<RedactedCount, kRedactedKinds> counts_{};
  std::set<std::u16string> versions_;
  std::set<std::array<std::uint8_t, 6>> learnedMacs_;
  std::set<std::uint32_t> learnedIpv4_;
  std::vector<std::pair<std::uint32_t, int>> subnets_;  // network and prefix length, from the report's masks
  std::map<std::uint64_t, std::u16string> macs_;        // by the original's 48 bits
  std::set<std::u16string> madeMacs_;                   // pseudonyms given, upper-case without separators
  std::map<std::uint32_t, std::uint32_t> ipv4_;
  std::map<std::uint32_t, std::uint32_t> ipv4Blocks_;  // real network -> pseudonym network
  std::uint32_t nextIpv4Block_ = 0;
  std::set<std::uint32_t> madeIpv4_;
  std::map<std::array<std::uint8_t, 16>, std::array<std::uint8_t, 16>> ipv6_;
  std::map<std::array<std::uint8_t, 8>, std::uint32_t> ipv6Prefixes_;
  std::set<std::array<std::uint8_t, 16>> madeIpv6_;
  std::map<std::pair<RedactedKind, std::u16string>, std::u16string> namePseudonyms_;
  std::array<std::size_t, kRedactedKinds> nameCounters_{};
  std::vector<std::pair<std::u16string, RedactedKind>> names_;
};

}  // namespace ulhost
