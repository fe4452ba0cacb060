#include "host/html_adapter_card.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "host/html_charts.h"
#include "host/html_parts.h"
#include "host/report_facts.h"

namespace ulhost::html {
namespace {

void IdentityPanel(std::string& out, const XmlElement& adapter) {
  Panel(out, "Identity",
        {{"Name", IdentityText(adapter, u"AdapterName")},
         {"Description", IdentityText(adapter, u"AdapterDescription")},
         {"MAC address", IdentityText(adapter, u"MACAddress")},
         {"PnP ID", IdentityText(adapter, u"PnPId")},
         {"Registry path", IdentityText(adapter, u"RegistryPath")},
         {"Card type", IdentityText(adapter, u"CardType")},
         {"Interrupt", IdentityText(adapter, u"Interrupt")},
         {"Memory address", IdentityText(adapter, u"MemoryAddress")}});
}

// The builds for 802.11a, b and g are usually one; then it is said once.
void PerBand(Fields& fields, const XmlElement& adapter, const std::string& label, std::u16string_view prefix) {
  std::u16string values[3];
  const char bands[] = "abg";
  std::set<std::u16string> distinct;
  for (int i = 0; i < 3; ++i) {
    values[i] = IdentityText(adapter, std::u16string(prefix) + u"_11" + static_cast<char16_t>(bands[i]));
    if (!values[i].empty()) distinct.insert(values[i]);
  }
  if (distinct.size() <= 1) {
    fields.push_back({label, distinct.empty() ? u"" : *distinct.begin()});
    return;
  }
  for (int i = 0; i < 3; ++i) fields.push_back({label + " 11" + bands[i], values[i]});
}

void VersionPanel(std::string& out, const XmlElement& adapter) {
  Fields fields{{"Driver", IdentityText(adapter, u"Driver")}};
  PerBand(fields, adapter, "Firmware", u"Firmware");
  PerBand(fields, adapter, "Microcode", u"Microcode");
  fields.push_back({"EEPROM", IdentityText(adapter, u"EEPROM")});
  Panel(out, "Versions", fields);
}

void ConnectionPanel(std::string& out, const XmlElement& adapter) {
  const XmlElement* connection = adapter.Child(u"ConnectionInformation");
  const XmlElement* signal = adapter.Child(u"SignalParams");
  const XmlElement* power = adapter.Child(u"PowerSaveInfo");
  if (connection == nullptr && signal == nullptr) return;
  out += "<div class=\"panel\"><h3>Connection</h3><p>";
  if (connection != nullptr) {
    const auto radio = Integer(connection->ChildText(u"HWRadioState"));
    const auto associated = Integer(connection->ChildText(u"AssociationStatus"));
    const auto authenticated = Integer(connection->ChildText(u"AuthenticationStatus"));
    if (radio) out += Badge(*radio != 0, *radio != 0 ? "Radio on" : "Radio off");
    if (associated) out += Badge(*associated != 0, *associated != 0 ? "Associated" : "Not associated");
    if (authenticated) {
      out += Badge(*authenticated != 0, *authenticated != 0 ? "Authenticated" : "Not authenticated");
    }
  }
  if (HasError(signal)) out += Badge(false, "No signal readings");
  out += "</p>";
  Fields fields;
  if (connection != nullptr) fields.push_back({"802.1X state", connection->ChildText(u"State802_1x")});
  if (signal != nullptr) {
    fields.insert(fields.end(), {{"Signal quality", signal->ChildText(u"Quality")},
                                 {"RSSI", signal->ChildText(u"RSSI")},
                                 {"Missed beacons %", signal->ChildText(u"PctMissedBeacons")},
                                 {"Transmit retries %", signal->ChildText(u"PctTxRetries")},
                                 {"CRC errors", signal->ChildText(u"CRCUL_ERRORs")}});
  }
  if (power != nullptr) fields.push_back({"Power-save mode", power->ChildText(u"PowerSaveMode")});
  DefinitionList(out, fields);
  out += "</div>";
}

std::string SsidCell(std::u16string_view ssid) {
  if (ssid.empty()) return "<td class=\"ssid hidden\">(hidden network)</td>";
  return "<td class=\"ssid\">" + H(ssid) + "</td>";
}

void ProfilePanel(std::string& out, const XmlElement& adapter) {
  const XmlElement* profile = adapter.Child(u"CurrentProfile");
  if (profile == nullptr) return;
  out += "<div class=\"panel\"><h3>Current profile</h3>";
  if (profile->children.empty()) {
    out += "<p class=\"hidden\">No current profile.</p></div>";
    return;
  }
  const auto mode = Integer(profile->ChildText(u"OpMode"));
  DefinitionList(out, {{"Profile", profile->ChildText(u"ProfileName")},
                       {"SSID", profile->ChildText(u"SSID")},
                       {"Mode", mode ? (*mode == 1 ? u"Infrastructure" : u"Ad hoc") : u""},
                       {"Auth mode", profile->ChildText(u"AuthMode")},
                       {"Cipher mode", profile->ChildText(u"EncMode")},
                       {"802.1X", profile->ChildText(u"Dot1xAlgorithm")}});
  out += "</div>";
}

struct Network {
  std::u16string ssid, bssid, channel, security;
  std::optional<long long> rssi;
  std::optional<long long> channelNumber;
};

std::vector<Network> Networks(const XmlElement& scanList) {
  std::vector<Network> networks;
  for (const XmlElement* entry : scanList.Children(u"ScanList")) {
    Network network;
    network.ssid = entry->ChildText(u"SSID");
    network.bssid = entry->ChildText(u"BSSID");
    network.channel = entry->ChildText(u"Channel");
    network.channelNumber = Integer(network.channel);
    network.rssi = Integer(entry->ChildText(u"RSSI"));
    const auto encrypted = Integer(entry->ChildText(u"Encrypted"));
    network.security = encrypted && *encrypted == 0
                           ? u"Open"
                           : u"Encrypted (auth " + entry->ChildText(u"Authentication") + u", cipher " +
                                 entry->ChildText(u"Encryption") + u")";
    networks.push_back(std::move(network));
  }
  // Strongest first; networks without a reading go last, in report order.
  std::stable_sort(networks.begin(), networks.end(), [](const Network& a, const Network& b) {
    return a.rssi.value_or(kWeakestDbm - 1000) > b.rssi.value_or(kWeakestDbm - 1000);
  });
  return networks;
}

void ScanSection(std::string& out, const XmlElement& adapter) {
  const XmlElement* scan = adapter.Child(u"ScanList");
  if (scan == nullptr) return;
  out += "<h3>Networks in range</h3>";
  if (scan->Child(u"RadioIsOff")) {
    out += "<p>" + Badge(false, "Radio is off") + " no networks were scanned.</p>";
    return;
  }
  if (const XmlElement* error = scan->Child(u"UL_ERROR")) {
    out += "<p>" + Badge(false, "Scan failed") + " " + H(error->text) + "</p>";
    return;
  }
  const std::vector<Network> networks = Networks(*scan);
  if (networks.empty()) {
    out += "<p class=\"hidden\">No networks seen.</p>";
    return;
  }
  out += "<table class=\"scan\"><thead><tr><th>SSID</th><th>BSSID</th><th>Signal</th><th class=\"num\">dBm</th>"
         "<th class=\"num\">Channel</th><th>Security</th></tr></thead><tbody>";
  std::map<long long, int> perChannel;
  for (const Network& network : networks) {
    if (network.channelNumber) ++perChannel[*network.channelNumber];
    out += "<tr class=\"network\">" + SsidCell(network.ssid) + "<td class=\"mono\">" + H(network.bssid) +
           "</td><td>" + SignalBar(network.rssi) + "</td><td class=\"num rssi\">" +
           (network.rssi ? Number(*network.rssi) : "") + "</td><td class=\"num\">" + H(network.channel) +
           "</td><td>" + H(network.security) + "</td></tr>";
  }
  out += "</tbody></table><div class=\"charts\">";
  ChannelCharts(out, perChannel);
  out += "</div>";
}

void TcpipPanel(std::string& out, const XmlElement& adapter) {
  const XmlElement* tcpip = adapter.Child(u"TCPIPInfo");
  if (tcpip == nullptr) return;
  const auto flag = [&](std::u16string_view name) -> std::u16string {
    const auto value = Integer(tcpip->ChildText(name));
    return value ? (*value != 0 ? u"yes" : u"no") : u"";
  };
  Fields fields{{"IP address", tcpip->ChildText(u"IPAddress")},
                {"Subnet mask", tcpip->ChildText(u"SubnetMask")},
                {"Default gateway", tcpip->ChildText(u"DefaultGateway")},
                {"DHCP", flag(u"DHCPEnabled")},
                {"DHCP server", tcpip->ChildText(u"DHCPServer")},
                {"Automatic DNS", flag(u"AutoDnsEnabled")},
                {"Primary DNS", tcpip->ChildText(u"PrimaryDNS")},
                {"Secondary DNS", tcpip->ChildText(u"SecondaryDNS")},
                {"Primary WINS", tcpip->ChildText(u"PrimaryWINS")},
                {"Secondary WINS", tcpip->ChildText(u"SecondaryWINS")},
                {"Domain", tcpip->ChildText(u"Domain")},
                {"Scope ID", tcpip->ChildText(u"ScopeID")}};
  if (const XmlElement* bound = Path(&adapter, {u"TCPIPBound", u"IsTcpIpInstalledAndBound"})) {
    const auto value = Integer(bound->text);
    fields.push_back({"TCP/IP bound", value ? (*value != 0 ? u"yes" : u"no") : bound->text});
  }
  if (HasError(tcpip)) fields.push_back({"TCP/IP", u"not available (the call failed)"});
  Panel(out, "TCP/IP", fields);
}

void AssocPanel(std::string& out, const XmlElement& adapter) {
  const XmlElement* stats = adapter.Child(u"AssocStats");
  if (stats == nullptr) return;
  static constexpr std::pair<const char*, std::u16string_view> kCounters[] = {
      {"Associations", u"NumAssocs"},       {"Access points", u"ApCnt"},
      {"Roams", u"RoamCnt"},                {"Full scans", u"FullScanCnt"},
      {"Partial scans", u"PartialScanCnt"}, {"AP did not transmit", u"APDidNotTx"},
      {"Poor beacon quality", u"PoorBeaconQuality"}, {"Load balancing", u"LoadBalancing"},
      {"Low RSSI", u"LowRSSI"},             {"Poor channel quality", u"PoorChannelQuality"},
      {"Dropped by AP", u"DroppedByAP"},    {"Beacons received", u"RxBeacons"},
      {"Missed beacons %", u"PctMissedBeacons"}, {"Transmit errors %", u"PctTxUL_ERRORs"}};
  Fields fields;
  for (const auto& [label, name] : kCounters) fields.push_back({label, stats->ChildText(name)});
  if (HasError(stats)) fields.push_back({"Statistics", u"not available (the call failed)"});
  Panel(out, "Association and roaming", fields);
}

void CcxPanel(std::string& out, const XmlElement& adapter) {
  const XmlElement* ccx = adapter.Child(u"CCXv2");
  if (ccx == nullptr) return;
  std::u16string levels;
  if (const XmlElement* available = ccx->Child(u"AvailPower")) {
    for (const XmlElement* level : available->Children(u"Level")) {
      levels += (levels.empty() ? u"" : u", ") + level->text;
    }
  }
  Panel(out, "CCX power",
        {{"Current power", ccx->ChildText(u"CurrentPower")}, {"Available levels", levels},
         {"CCX version", ccx->ChildText(u"Version")}});
}

void FeatureChips(std::string& out, const XmlElement& adapter) {
  const XmlElement* features = adapter.Child(u"AdapterFeatures");
  if (features == nullptr || features->children.empty()) return;
  out += "<div class=\"panel\"><h3>Features</h3><p class=\"chips\">";
  for (const XmlElement& feature : features->children) {
    const auto value = Integer(feature.text);
    const bool off = value && *value == 0;
    out += std::string("<span") + (off ? " class=\"off\"" : "") + ">" + H(feature.name);
    if (value && *value != 0 && *value != 1) out += " " + H(feature.text);
    out += "</span>";
  }
  out += "</p></div>";
}

}  // namespace

void AdapterCard(std::string& out, const XmlElement& adapter, std::size_t index) {
  out += "<article class=\"card adapter\"><h2 class=\"adapter-name\">" + H(AdapterTitle(adapter, index)) + "</h2>";
  const std::u16string description = IdentityText(adapter, u"AdapterDescription");
  out += "<p class=\"sub\">" + (description.empty() ? std::string("&nbsp;") : H(description)) + "</p>";
  out += "<div class=\"grid adapter-top\">";
  IdentityPanel(out, adapter);
  VersionPanel(out, adapter);
  ConnectionPanel(out, adapter);
  ProfilePanel(out, adapter);
  out += "</div>";
  ScanSection(out, adapter);
  out += "<div class=\"grid\">";
  TcpipPanel(out, adapter);
  AssocPanel(out, adapter);
  CcxPanel(out, adapter);
  out += "</div>";
  RateChart(out, adapter);
  FeatureChips(out, adapter);
  out += "</article>";
}


}  // namespace ulhost::html
