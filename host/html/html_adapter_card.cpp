#include "host/html/html_adapter_card.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "host/facts/adapter_fields.h"
#include "host/facts/scan_networks.h"
#include "host/html/html_charts.h"
#include "host/html/html_parts.h"
#include "host/reading/report_facts.h"

namespace ulhost::html {
namespace {

// Switches read "yes" or "no"; other values as the report has them.
Fields Labelled(const FieldValues& values) {
  Fields fields;
  for (const FieldValue& value : values) {
    const auto on = value.spec->kind == FieldKind::Switch ? value.on() : std::nullopt;
    fields.push_back({std::string(value.spec->label), on ? (*on ? u"yes" : u"no") : value.text});
  }
  return fields;
}

void IdentityPanel(std::string& out, const XmlElement& adapter) {
  Panel(out, "Identity", Labelled(IdentityFields(adapter)));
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
    const Fields figures = Labelled(SignalFields(adapter));
    fields.insert(fields.end(), figures.begin(), figures.end());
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
  Fields fields;
  for (const FieldValue& value : ProfileFields(adapter)) {
    if (value.spec->element == u"OpMode") {
      const auto infrastructure = value.on();
      fields.push_back({"Mode", infrastructure ? (*infrastructure ? u"Infrastructure" : u"Ad hoc") : u""});
    } else {
      fields.push_back({std::string(value.spec->label), value.text});
    }
  }
  DefinitionList(out, fields);
  out += "</div>";
}

std::string Code(const std::optional<long long>& value) { return value ? Number(*value) : "?"; }

std::string Security(const ScanNetwork& network) {
  if (network.encrypted && *network.encrypted == 0) return "Open";
  return "Encrypted (auth " + Code(network.authentication) + ", cipher " + Code(network.encryption) + ")";
}

void ScanSection(std::string& out, const XmlElement& adapter) {
  ScanNetworks scan = ReadScanNetworks(adapter);
  if (scan.outcome == ScanOutcome::None) return;
  out += "<h3>Networks in range</h3>";
  if (scan.outcome == ScanOutcome::RadioOff) {
    out += "<p>" + Badge(false, "Radio is off") + " no networks were scanned.</p>";
    return;
  }
  if (scan.outcome == ScanOutcome::Failed) {
    out += "<p>" + Badge(false, "Scan failed") + " " + H(scan.error) + "</p>";
    return;
  }
  std::vector<ScanNetwork>& networks = scan.networks;
  // Strongest first; networks without a reading go last, in report order.
  std::stable_sort(networks.begin(), networks.end(), [](const ScanNetwork& a, const ScanNetwork& b) {
    return a.rssi.value_or(kWeakestDbm - 1000) > b.rssi.value_or(kWeakestDbm - 1000);
  });
  if (networks.empty()) {
    out += "<p class=\"hidden\">No networks seen.</p>";
    return;
  }
  out +=
      "<table class=\"scan\"><thead><tr><th>SSID</th><th>BSSID</th><th>Signal</th><th class=\"num\">dBm</th>"
      "<th class=\"num\">Channel</th><th>Security</th></tr></thead><tbody>";
  std::map<long long, int> perChannel;
  for (const ScanNetwork& network : networks) {
    if (network.channel) ++perChannel[*network.channel];
    out += "<tr class=\"network\">" + SsidCell(network.ssid) + "<td class=\"mono\">" + H(network.bssid) + "</td><td>" +
           SignalBar(network.rssi) + "</td><td class=\"num rssi\">" + (network.rssi ? Number(*network.rssi) : "") +
           "</td><td class=\"num\">" + (network.channel ? Number(*network.channel) : "") + "</td><td>" +
           Security(network) + "</td></tr>";
  }
  out += "</tbody></table><div class=\"charts\">";
  ChannelCharts(out, perChannel);
  out += "</div>";
}

void TcpipPanel(std::string& out, const XmlElement& adapter) {
  const XmlElement* tcpip = adapter.Child(u"TCPIPInfo");
  if (tcpip == nullptr) return;
  Fields fields = Labelled(TcpipFields(adapter));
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
  Fields fields = Labelled(AssociationFields(adapter));
  if (HasError(stats)) fields.push_back({"Statistics", u"not available (the call failed)"});
  Panel(out, "Association and roaming", fields);
}

void CcxPanel(std::string& out, const XmlElement& adapter) {
  const XmlElement* ccx = adapter.Child(u"CCXv2");
  if (ccx == nullptr) return;
  std::u16string levels;
  for (const std::u16string& level : CcxPowerLevels(adapter)) levels += (levels.empty() ? u"" : u", ") + level;
  Fields fields = Labelled(CcxFields(adapter));
  fields.insert(fields.begin() + 1, {"Available levels", levels});
  Panel(out, "CCX power", fields);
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
