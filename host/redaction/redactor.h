// Personal data out of a bundle before it leaves the company: addresses,
// network and profile names, user, computer and domain names, e-mail
// addresses, account SIDs and secrets, each replaced by a pseudonym that
// stays the same throughout the bundle, so that the bundle can still be
// analysed. Every text is redacted once: a pseudonym is never read again.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/reading/report_document.h"
#include "host/redaction/name_spellings.h"
#include "host/redaction/rule_scratch.h"
#include "host/redaction/second_lane.h"
#include "host/redaction/text_automaton.h"
#include "host/redaction/unicode_text.h"

namespace ulhost {

enum class RedactedKind {
  Mac,
  Ipv4,
  Ipv6,
  NetworkName,
  UserName,
  ComputerName,
  DnsDomain,  // and the NetBIOS domain: one numbering, so that no two share a pseudonym
  Owner,
  Email,
  Sid,
  Secret
};
inline constexpr std::size_t kRedactedKinds = 11;

// A keyed hash of the bundle's secret key (HMAC-SHA-256 on Windows).
using KeyedHash = std::function<std::array<std::uint8_t, 32>(std::string_view message)>;

// What the machine says about its user: the values to take out wherever
// they appear. Empty ones are not looked for.
struct RedactionEnvironment {
  std::u16string userName;
  std::u16string computerName;
  std::u16string dnsDomain;
  std::u16string userProfile;  // the profile folder
  std::u16string netbiosDomain;
  std::vector<std::u16string> owners;  // the registered owner and organisation
};

struct RedactedCount {
  std::size_t values = 0;  // distinct originals
  std::size_t places = 0;  // replacements made
};

// One replacement the rules found: text[start, end) becomes `replacement`,
// or for a name, the name's pseudonym, numbered where it is first met. Both
// views last at least as long as the redactor's call that found them (see
// Redactor::Keep).
struct Redaction {
  std::size_t start = 0;
  std::size_t end = 0;
  std::u16string_view replacement;
  RedactedKind kind;
  std::u16string_view name;
  // For a learned name: its index among the learned, whose pseudonym is
  // then looked up once.
  std::uint32_t learned = kNotLearned;
  static constexpr std::uint32_t kNotLearned = ~std::uint32_t{0};
};

// How every UTF-16 unit folds and whether it is a letter or digit, asked of
// the system once.
struct UnicodeTables {
  explicit UnicodeTables(const UnicodeText& unicode);
  std::vector<char16_t> fold;
  std::vector<bool> word;
};

class Redactor {
 public:
  // `unicode` must outlive the redactor; `tables`, made from it, may be
  // shared by many redactors, and are made when not given.
  Redactor(KeyedHash hash, const UnicodeText& unicode, const RedactionEnvironment& environment,
           std::shared_ptr<const UnicodeTables> tables = nullptr);

  // The values of the report's typed elements: MACs and BSSIDs, addresses
  // and their masks, network and profile names, the DNS domain; and the
  // version numbers, which are no addresses.
  void Learn(const XmlElement& root);
  // The same from a report that is not well-formed: its typed elements found
  // as text, in the forms the provider writes them.
  void LearnFromText(std::u16string_view report);
  // What a collected file teaches before any file is redacted: the user
  // names of the profile paths it names, the registered owner and
  // organisation of the registry editor's exports.
  void LearnFromFile(std::u16string_view text);
  // The same of bytes that are all ASCII, a character each.
  void LearnFromFile(std::string_view ascii);

  // Every rule applied to `text`.
  std::u16string Redact(std::u16string_view text);
  // Binary data, a character per byte: as text, and the report's MAC
  // addresses and the learned names found as their bytes (in UTF-16LE too).
  std::u16string RedactBytes(std::u16string_view bytes);
  // The same for text[begin, limit) of a longer text, whose other parts are
  // context only: a value that starts before `limit` is replaced whole, and
  // `consumed` tells where the redacted part ends (at least `limit`).
  std::u16string RedactPart(std::u16string_view text, std::size_t begin, std::size_t limit, std::size_t& consumed);
  // The same into `out`, whose buffer is reused. `alongside`, when given,
  // is the caller's work that uses nothing the redaction does: it runs on
  // whichever of the rules' two threads is done first, or after the search
  // of a short text. What it returns, when not empty, is the text the
  // caller's next call redacts, which stays as it is until then: the second
  // thread searches it meanwhile, and that call says so in `searchedAhead`.
  void RedactPart(std::u16string_view text, std::size_t begin, std::size_t limit, std::size_t& consumed,
                  std::u16string& out, const std::function<std::u16string_view()>& alongside = {},
                  bool searchedAhead = false);
  // A typed element of the report whose whole content is a learned name:
  // the name's pseudonym, even for a name too weak to look for elsewhere;
  // null for any other. The pseudonym stays where it is while the redactor
  // lives.
  const std::u16string* TypedName(std::u16string_view element, std::u16string_view content);
  // The typed elements: SSID, ProfileName, Domain.
  static bool IsTypedElement(std::u16string_view element);
  // Whether `text` is too plain for any value: only spaces, tabs and line
  // ends, or fewer than six units of digits and hyphens. Redacted, it would
  // come out as it is, with nothing counted.
  static bool HoldsNoValue(std::u16string_view text);
  // The longest text one replacement may cover: pieces of a long line
  // overlap by this much.
  std::size_t LongestValue();
  // A text at least this long is searched by two lanes of rules at once.
  static constexpr std::size_t kLongText = 1 << 16;

  const std::array<RedactedCount, kRedactedKinds>& counts() const { return counts_; }

  // For the rules table: pseudonyms and what the report taught.
  std::array<std::uint8_t, 6> MacPseudonym(const std::array<std::uint8_t, 6>& mac);
  const std::u16string& Ipv4Pseudonym(std::uint32_t address);
  std::array<std::uint8_t, 16> Ipv6Pseudonym(const std::array<std::uint8_t, 16>& address);
  // network-1, user-1, computer-1, domain-1: in order of first appearance.
  const std::u16string& NamePseudonym(RedactedKind kind, std::u16string_view original);
  // The same for the learned name at `index`.
  const std::u16string& LearnedPseudonym(std::uint32_t index);
  // The same as MacPseudonym for the learned MAC address at `index`.
  const std::array<std::uint8_t, 6>& LearnedMacPseudonym(std::uint32_t index);
  // S-1-5-21-0-0-N with the RID kept below 1000 (the well-known accounts
  // and groups), numbered from 1000 above.
  std::u16string SidPseudonym(std::u16string_view domainPart, std::u16string_view rid);
  std::u16string EmailPseudonym(std::u16string_view local, std::u16string_view domain);
  bool IsVersion(std::u16string_view text) const { return versions_.contains(text); }
  // A MAC address or BSSID of the report's typed elements.
  bool IsLearnedMac(const std::array<std::uint8_t, 6>& mac) const { return learnedMacs_.contains(mac); }
  // An address of the report's TCP/IP settings.
  bool IsLearnedIpv4(std::uint32_t address) const { return learnedIpv4_.contains(address); }
  void AddName(std::u16string_view name, RedactedKind kind);

  std::u16string Ipv4Dotted(std::uint32_t address) const;
  // A secret that markup replaces whole, outside the rules: a value and a
  // place of its own, as each secret the rules replace is.
  void CountSecret() {
    Count(RedactedKind::Secret);
    ++counts_[static_cast<std::size_t>(RedactedKind::Secret)].places;
  }
  const char16_t* FoldTable() const { return tables_->fold.data(); }
  bool IsWord(char16_t unit) const { return tables_->word[unit]; }

  // What the one pass over a text finds of the learned values.
  struct Spelling {
    enum class Target { Name, DomainDn, Mac } target;
    std::uint32_t index;  // into names_ or learnedMacList_
  };
  struct LearnedName {
    std::u16string name;
    RedactedKind kind;
  };
  const TextAutomaton& Learned();
  const Spelling& SpellingOf(std::uint32_t id) const { return spellings_[id]; }
  const LearnedName& NameAt(std::uint32_t index) const { return names_[index]; }
  const std::array<std::uint8_t, 6>& MacAt(std::uint32_t index) const { return learnedMacList_[index]; }

 private:
  void Count(RedactedKind kind) { ++counts_[static_cast<std::size_t>(kind)].values; }
  // A name's kind as its first unit and the name folded, in `nameKey_`: the
  // key of `knownNames_` and `namePseudonyms_`.
  const std::u16string& NameKey(RedactedKind kind, std::u16string_view name);
  // The pseudonym of the name whose key `nameKey_` holds, made when first asked.
  const std::u16string& PseudonymOfKey(RedactedKind kind);
  void AddSpellings(std::uint32_t nameIndex);
  void AddMacSpellings(std::uint32_t macIndex);
  void Add(std::u16string_view spelling, Spelling target);
  // The places the rules found in `text`, settled, sorted and merged.
  void Merge(std::u16string_view text, std::size_t begin, std::size_t limit, std::size_t& consumed, std::u16string& out,
             std::vector<std::vector<Redaction>>& found);

  KeyedHash hash_;
  const UnicodeText& unicode_;
  std::shared_ptr<const UnicodeTables> tables_;
  std::array<RedactedCount, kRedactedKinds> counts_{};
  std::set<std::u16string, std::less<>> versions_;
  std::set<std::array<std::uint8_t, 6>> learnedMacs_;
  std::vector<std::array<std::uint8_t, 6>> learnedMacList_;
  std::set<std::uint32_t> learnedIpv4_;
  std::vector<std::pair<std::uint32_t, int>> subnets_;  // network and prefix length, from the report's masks
  std::unordered_map<std::uint64_t, std::array<std::uint8_t, 6>> macs_;  // by the original's 48 bits
  std::set<std::array<std::uint8_t, 6>> madeMacs_;
  std::unordered_map<std::uint32_t, std::u16string> ipv4Spelled_;  // real address -> its pseudonym as written
  std::map<std::uint32_t, std::uint32_t> ipv4Blocks_;              // real network -> pseudonym network
  std::size_t ipv4Range_ = 0;                                      // the reserved range pseudonyms come from now
  std::uint32_t ipv4Next_ = 0;                                     // offset of the next free block in it
  std::map<std::array<std::uint8_t, 16>, std::array<std::uint8_t, 16>> ipv6_;
  std::map<std::array<std::uint8_t, 8>, std::uint32_t> ipv6Prefixes_;
  std::map<std::array<std::uint8_t, 8>, std::uint64_t> ipv6Hosts_;  // per pseudonym /64: interfaces given
  // Looked up by a view of `nameKey_`, with nothing allocated. A pseudonym
  // stays where it is as the map grows: `learnedPseudonyms_` and callers of
  // TypedName hold pointers to them.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view key) const { return std::hash<std::u16string_view>{}(key); }
  };
  std::unordered_map<std::u16string, std::u16string, KeyHash, std::equal_to<>> namePseudonyms_;  // by NameKey
  std::u16string nameKey_;
  std::array<std::size_t, kRedactedKinds> nameCounters_{};
  std::map<std::u16string, std::uint32_t> sidDomains_;
  std::map<std::pair<std::uint32_t, std::u16string>, std::uint32_t> sidAccounts_;
  std::deque<LearnedName> names_;  // a deque: the rules hold views of the names while a file teaches more
  std::vector<const std::u16string*> learnedPseudonyms_;                     // by index into names_, once made
  std::vector<std::optional<std::array<std::uint8_t, 6>>> learnedMacMade_;   // by index into learnedMacList_
  std::unordered_set<std::u16string, KeyHash, std::equal_to<>> knownNames_;  // by NameKey
  std::vector<Spelling> spellings_;
  std::unique_ptr<TextAutomaton> automaton_;
  // Reused for every learned value's spellings, as they are made and folded.
  SpellingList spellingList_;
  std::u16string folded_;
  bool stale_ = true;
  // The rules' two lanes: what each writes as it searches (the second lane
  // a scratch for each of the two texts it may hold places of), and the
  // thread the second runs on for a long text, made when first needed.
  std::array<RuleScratch, 3> scratch_;
  std::unique_ptr<SecondLane> lane_;
  // By rule, for the text being redacted and for the caller's next text:
  // `current_` is the first's, `ahead_` the text the second lane's rules
  // searched ahead.
  std::array<std::vector<std::vector<Redaction>>, 2> rulePlaces_;
  std::size_t current_ = 0;
  std::u16string_view ahead_;
  // Which build of the learned values' automaton found the matches of a
  // text's last part that the second lane's scratch holds, by lists.
  std::array<std::uint64_t, 2> lastFound_{};
  std::uint64_t builds_ = 0;
  std::vector<std::uint32_t> sortOrder_;
  std::vector<Redaction> sorted_;
  std::vector<std::size_t> next_;     // by rule: the first of its places not settled yet
  std::vector<std::size_t> finders_;  // the rules that found places
};

}  // namespace ulhost
