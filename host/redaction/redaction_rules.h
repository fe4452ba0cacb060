// The redaction rules, in one table: what each kind of personal data looks
// like in the bundle's texts, and what stands in its place.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "host/redaction/redactor.h"

namespace ulhost {

struct RedactionRule {
  std::string_view name;
  // Appends every place of `text` the rule replaces. The rules of one lane
  // search beside those of the other, so each changes only the redactor's
  // state no rule of the other lane reads or changes.
  void (*find)(Redactor& redactor, RuleScratch& scratch, std::u16string_view text, std::vector<Redaction>& out);
  // Run once every rule has searched, rule after rule in the table's order:
  // what a rule's places need of the state both lanes share.
  void (*settle)(Redactor& redactor, RuleScratch& scratch, std::u16string_view text, std::vector<Redaction>& places);
  bool beside;  // searched in the second lane
};

// In the order that settles two rules claiming the same place.
std::span<const RedactionRule> RedactionRules();
// For the summary: "MAC addresses and BSSIDs".
std::string_view RedactedKindName(RedactedKind kind);

// An element or attribute whose value is a secret: keyMaterial, password,
// passphrase, psk, secret, token (with a namespace prefix or before them a
// word, as in "wpa_passphrase").
bool IsSecretField(std::u16string_view name);

// Texts of the forms the rules look for, for the report's typed elements.
bool ParseMac(std::u16string_view text, std::array<std::uint8_t, 6>& mac);
bool ParseIpv4(std::u16string_view text, std::uint32_t& address);
bool ParseIpv6(std::u16string_view text, std::array<std::uint8_t, 16>& address);

}  // namespace ulhost
