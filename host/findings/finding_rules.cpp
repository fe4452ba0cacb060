// The rules table of the findings: each rule's name, severity, message and
// condition, in one place. A condition returns the evidence when it fires.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "base/utf8_text.h"
#include "host/facts/link_facts.h"
#include "host/facts/scan_networks.h"
#include "host/findings/findings.h"
#include "host/reading/report_facts.h"

namespace ulhost {
namespace {

constexpr long long kMaxMissedBeaconsPercent = 10;
// 2.4 GHz channels 5 MHz apart whose 20 MHz wide signals overlap.
constexpr long long kOverlapChannels = 4;
constexpr std::size_t kCrowdedFrom = 3;

struct AdapterSubject {
  const XmlElement& adapter;
  LinkFacts link;
  ScanNetworks scan;
};

using Evidence = std::optional<std::string>;

std::string U8(std::u16string_view text) { return wifi::Utf16ToUtf8(text); }

bool Is24GHz(long long channel) { return channel >= 1 && channel <= 14; }

// A "UL_ERROR" anywhere in the adapter, named by the sections it stands in.
void FailedSections(const XmlElement& element, const std::u16string& where, std::vector<std::u16string>& out) {
  for (const XmlElement& child : element.children) {
    if (child.name == u"UL_ERROR") {
      std::u16string named =
          where.empty() ? child.name : where + (child.text.empty() ? u"" : u" (" + child.text + u")");
      if (std::find(out.begin(), out.end(), named) == out.end()) out.push_back(std::move(named));
    } else {
      FailedSections(child, where.empty() ? child.name : where + u" / " + child.name, out);
    }
  }
}

// An address field that holds none: empty, or the unspecified address.
bool NoAddress(std::u16string_view text) { return text.empty() || text == u"0.0.0.0"; }

// The TCP/IP settings, when the section is there and its call succeeded.
const XmlElement* Tcpip(const AdapterSubject& s) {
  const XmlElement* tcpip = s.adapter.Child(u"TCPIPInfo");
  return tcpip != nullptr && tcpip->Child(u"UL_ERROR") == nullptr ? tcpip : nullptr;
}

struct AdapterRule {
  std::string_view name;
  Severity severity;
  std::string_view message;
  std::string_view next;
  std::function<Evidence(const AdapterSubject&)> condition;
};

struct BundleRule {
  std::string_view name;
  Severity severity;
  std::string_view message;
  std::string_view next;
  std::function<Evidence(const BundleEvidence&)> condition;
};

const AdapterRule kAdapterRules[] = {
    {"radio-off", Severity::Serious, "The radio is off: the adapter cannot see or join any network.",
     "Check the radio switch or key and airplane mode, then the adapter's power settings in the device manager.",
     [](const AdapterSubject& s) -> Evidence {
       std::string evidence;
       if (s.scan.outcome == ScanOutcome::RadioOff) evidence = "the scan list says RadioIsOff";
       if (s.link.radioOn == false) evidence += (evidence.empty() ? "" : "; ") + std::string("HWRadioState 0");
       return evidence.empty() ? Evidence() : evidence;
     }},
    {"not-associated", Severity::Serious, "Not associated with any network, although networks are in range.",
     "Check the profile's network name and key, and whether the access point admits this adapter (MAC filter, client limit).",
     [](const AdapterSubject& s) -> Evidence {
       if (s.link.associated != false || s.scan.networks.empty()) return std::nullopt;
       return "AssociationStatus 0; " + std::to_string(s.scan.networks.size()) + " networks in the scan list";
     }},
    {"very-weak-signal", Severity::Serious, "The signal is very weak (below -85 dBm): expect drops and slow transfers.",
     "Move nearer the access point or check its antennas; the networks in range show whether another access point of the network is stronger.",
     [](const AdapterSubject& s) -> Evidence {
       const auto rssi = s.link.signal.rssi;
       if (!rssi || *rssi >= kVeryWeakDbm) return std::nullopt;
       return "SignalParams RSSI " + DbmText(*rssi);
     }},
    {"weak-signal", Severity::Warning, "The signal is weak (below -75 dBm).",
     "Check the distance to the access point and what stands between; the networks in range show whether another access point is stronger.",
     [](const AdapterSubject& s) -> Evidence {
       const auto rssi = s.link.signal.rssi;
       if (!rssi || *rssi >= kWeakDbm || *rssi < kVeryWeakDbm) return std::nullopt;
       return "SignalParams RSSI " + DbmText(*rssi);
     }},
    {"crowded-channel", Severity::Warning,
     "The connected 2.4 GHz channel is crowded: three or more other networks on it or on overlapping channels.",
     "Move the access point to the least used of channels 1, 6 and 11, or to 5 GHz.",
     [](const AdapterSubject& s) -> Evidence {
       if (!s.link.network || !s.link.network->channel || !Is24GHz(*s.link.network->channel)) return std::nullopt;
       const long long channel = *s.link.network->channel;
       std::size_t others = 0;
       bool skippedSelf = false;
       for (const ScanNetwork& network : s.scan.networks) {
         if (!skippedSelf && network.bssid == s.link.network->bssid && network.channel == channel) {
           skippedSelf = true;
           continue;
         }
         if (network.channel && Is24GHz(*network.channel) &&
             std::llabs(*network.channel - channel) <= kOverlapChannels) {
           ++others;
         }
       }
       if (others < kCrowdedFrom) return std::nullopt;
       return "connected to " + U8(s.link.network->bssid) + " on channel " + std::to_string(channel) + "; " +
              std::to_string(others) + " other networks on channels " +
              std::to_string(std::max(1LL, channel - kOverlapChannels)) + " to " +
              std::to_string(std::min(14LL, channel + kOverlapChannels));
     }},
    {"many-tx-retries", Severity::Warning, "Many transmissions are retried (above 20 %): interference or a weak link.",
     "Look for interference on the channel (the networks in range) and at the signal strength.",
     [](const AdapterSubject& s) -> Evidence {
       const auto retries = s.link.signal.txRetriesPercent;
       if (!retries || *retries <= kHighTxRetriesPercent) return std::nullopt;
       return "SignalParams PctTxRetries " + std::to_string(*retries) + " %";
     }},
    {"many-missed-beacons", Severity::Warning, "Many beacons of the access point are missed (above 10 %).",
     "Check the signal strength and the access point's load.",
     [](const AdapterSubject& s) -> Evidence {
       const auto missed = s.link.signal.missedBeaconsPercent;
       if (!missed || *missed <= kMaxMissedBeaconsPercent) return std::nullopt;
       return "SignalParams PctMissedBeacons " + std::to_string(*missed) + " %";
     }},
    {"section-call-failed", Severity::Warning, "A call of the adapter library failed: its section holds no facts.",
     "Check that the adapter library's version matches the driver's; the errors name each call that failed.",
     [](const AdapterSubject& s) -> Evidence {
       std::vector<std::u16string> failed;
       FailedSections(s.adapter, u"", failed);
       if (failed.empty()) return std::nullopt;
       std::string evidence = "UL_ERROR in ";
       for (std::size_t i = 0; i < failed.size(); ++i) evidence += (i == 0 ? "" : ", ") + U8(failed[i]);
       return evidence;
     }},
    {"no-ip-address", Severity::Serious, "The adapter has no IP address.",
     "Check the DHCP server, or the static address in the adapter's TCP/IP settings.",
     [](const AdapterSubject& s) -> Evidence {
       const XmlElement* tcpip = Tcpip(s);
       if (tcpip == nullptr || !NoAddress(tcpip->ChildText(u"IPAddress"))) return std::nullopt;
       return "TCPIPInfo IPAddress \"" + U8(tcpip->ChildText(u"IPAddress")) + "\"";
     }},
    {"no-gateway", Severity::Warning,
     "The adapter has no default gateway: nothing beyond the local network is reachable.",
     "Check the DHCP server's router option, or the static default gateway.",
     [](const AdapterSubject& s) -> Evidence {
       const XmlElement* tcpip = Tcpip(s);
       if (tcpip == nullptr || !NoAddress(tcpip->ChildText(u"DefaultGateway"))) return std::nullopt;
       return "TCPIPInfo DefaultGateway \"" + U8(tcpip->ChildText(u"DefaultGateway")) + "\"";
     }},
    {"no-dns-server", Severity::Warning, "The adapter has no DNS server: names cannot be resolved.",
     "Check the DHCP server's DNS option, or the static DNS servers.",
     [](const AdapterSubject& s) -> Evidence {
       const XmlElement* tcpip = Tcpip(s);
       if (tcpip == nullptr || !NoAddress(tcpip->ChildText(u"PrimaryDNS")) ||
           !NoAddress(tcpip->ChildText(u"SecondaryDNS"))) {
         return std::nullopt;
       }
       return "TCPIPInfo PrimaryDNS \"" + U8(tcpip->ChildText(u"PrimaryDNS")) + "\", SecondaryDNS \"" +
              U8(tcpip->ChildText(u"SecondaryDNS")) + "\"";
     }},
};

const BundleRule kBundleRules[] = {
    {"report-ill-formed", Severity::Serious, "The report is not well-formed XML: what it says may be cut short.",
     "Open report.xml at the place named: a report cut short means the provider stopped while writing it.",
     [](const BundleEvidence& b) -> Evidence {
       if (b.document.root) return std::nullopt;
       return ProblemAndPlace(b.document);
     }},
    {"provider-error", Severity::Serious, "The provider met errors while it was set up.",
     "Check that SolviApi.dll and MSI.dll can be loaded by the provider, as the errors name them.",
     [](const BundleEvidence& b) -> Evidence {
       std::string evidence;
       if (b.document.root) {
         for (const XmlElement* error : b.document.root->Children(u"UL_ERROR")) {
           evidence += (evidence.empty() ? "UL_ERROR " : "; UL_ERROR ") + ("\"" + U8(error->text) + "\"");
         }
       } else {
         for (const ReportError& error : ReadFactsFromText(b.report).errors) {
           evidence += (evidence.empty() ? "UL_ERROR " : "; UL_ERROR ") + ("\"" + U8(error.text) + "\"");
         }
       }
       return evidence.empty() ? Evidence() : evidence;
     }},
    {"install-dir-missing", Severity::Warning,
     "the wireless software's installation folder is not set: InstallDir missing",
     "Check InstallDir under HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelqo\\Wireless, or reinstall the wireless software.",
     [](const BundleEvidence& b) -> Evidence {
       std::string logs;
       for (const BundleFile& file : b.files) {
         if (file.withoutInstallDir())
           logs += (logs.empty() ? "" : ", ") + U8(file.original.substr(kInstallDirNotFound.size()));
       }
       if (logs.empty()) return std::nullopt;
       return "the report names " + logs + " under \"" + U8(kInstallDirNotFound) + "\" in place of the folder";
     }},
    {"files-missing", Severity::Warning, "Files the report names are not in the bundle.",
     "Check the paths named: the wireless software may not write those logs on this machine.",
     [](const BundleEvidence& b) -> Evidence {
       std::string evidence;
       for (const BundleFile& file : b.files) {
         if (!file.collected() && !file.leftOut && !file.withoutInstallDir())
           evidence += (evidence.empty() ? "" : "; ") + U8(file.original) + " (" + file.problem + ")";
       }
       return evidence.empty() ? Evidence() : evidence;
     }},
};

// A radio that is off explains what follows from it on that adapter: no
// network, no address, no gateway, no DNS server, the link calls that fail.
// Those stand under it as its consequences, not beside it as causes.
void GroupByCause(std::vector<Finding>& findings) {
  static constexpr std::string_view kFollowFromRadioOff[] = {"not-associated", "no-ip-address", "no-gateway",
                                                             "no-dns-server", "section-call-failed"};
  for (Finding& cause : findings) {
    if (cause.rule != "radio-off") continue;
    for (Finding& other : findings) {
      if (other.adapter == cause.adapter && std::find(std::begin(kFollowFromRadioOff), std::end(kFollowFromRadioOff),
                                                      other.rule) != std::end(kFollowFromRadioOff)) {
        cause.consequences.push_back({other.rule, other.message, other.evidence});
        other.rule = {};
      }
    }
  }
  std::erase_if(findings, [](const Finding& finding) { return finding.rule.empty(); });
}

}  // namespace

std::string_view SeverityName(Severity severity) { return severity == Severity::Serious ? "serious" : "warning"; }

std::vector<Finding> FindFindings(const BundleEvidence& bundle) {
  std::vector<Finding> findings;
  for (const BundleRule& rule : kBundleRules) {
    if (Evidence evidence = rule.condition(bundle)) {
      findings.push_back(
          {rule.name, rule.severity, rule.message, std::move(*evidence), std::nullopt, {}, rule.next, {}});
    }
  }
  if (bundle.document.root) {
    std::size_t index = 0;
    for (const XmlElement* adapter : bundle.document.root->Children(u"Adapter")) {
      const AdapterSubject subject{*adapter, ReadLinkFacts(*adapter), ReadScanNetworks(*adapter)};
      for (const AdapterRule& rule : kAdapterRules) {
        if (Evidence evidence = rule.condition(subject)) {
          findings.push_back({rule.name,
                              rule.severity,
                              rule.message,
                              std::move(*evidence),
                              index,
                              AdapterTitle(*adapter, index),
                              rule.next,
                              {}});
        }
      }
      ++index;
    }
  }
  GroupByCause(findings);
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
  return findings;
}

}  // namespace ulhost
