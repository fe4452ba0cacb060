/*
 * Writes one adapter of the report as an HTML card, appended piece by piece to the caller's
 * string. AdapterCard sets the order of the panels and opens and closes the grids around them; the
 * panel functions look up their own sections in the adapter's element, and several write nothing
 * when theirs is absent. Many values go through Labelled, which turns them into label and text
 * before a list is written. The link found by ReadLinkFacts serves twice, in the connection panel
 * and to mark a row of the scan table. OtherSections picks up sections that have no panel of their
 * own.
 */
#include "host/html/html_adapter_card.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "base/decimal_text.h"
#include "base/utf8_text.h"
#include "host/common/markup.h"
#include "host/facts/adapter_fields.h"
#include "host/facts/link_facts.h"
#include "host/facts/scan_networks.h"
#include "host/html/html_charts.h"
#include "host/html/html_parts.h"
#include "host/reading/report_facts.h"

namespace ulhost::html {
namespace {

// The unit of a figure, by its report.json key; figures not named here
// have none.
std::u16string_view UnitOf(std::string_view key) {
  // The units begin with their space, since Labelled appends them straight to the figure.
  if (key == "rssi") return u" dBm";
  if (key == "quality" || key.ends_with("Percent")) return u" %";
  return u"";
}

// Numbers whose meaning is the adapter library's: shown as they come, and
// said to be codes.
bool IsCode(std::string_view key) {
  return key == "cardType" || key == "addressingMode" || key == "authMode" || key == "encMode";
}

// Switches read "yes" or "no"; figures with their unit; codes as codes;
// other values as the report has them.
Fields Labelled(const FieldValues& values) {
  Fields fields;
  for (const FieldValue& value : values) {
    // A switch whose state cannot be told leaves this empty, and its text is then shown as the
    // report has it.
    const auto on = value.spec->kind == FieldKind::Switch ? value.on() : std::nullopt;
    std::u16string text = on ? (*on ? u"yes" : u"no") : value.text;
    // Only a text that reads as a number gets a unit, so an empty value or a word stays bare.
    if (!on && !text.empty() && value.number()) text += UnitOf(value.spec->key);
    std::string label(value.spec->label);
    // The percent sign leaves the label because UnitOf puts it behind the figure.
    if (label.ends_with(" %")) label.resize(label.size() - 2);
    if (IsCode(value.spec->key) && !text.empty()) text += u" (code)";
    fields.push_back({label, text});
  }
  return fields;
}

// The provider writes the instance GUID as its parts in decimal and its last
// eight bytes in hex ("1049-16-17-8190a2b3c4d5e6f7-"); people know it as
// {00000419-0010-0011-8190-A2B3C4D5E6F7}.
std::u16string InstanceGuid(std::u16string_view raw) {
  std::vector<std::u16string_view> parts;
  // The loop also runs at raw.size(), so that the trailing dash yields an empty last part. The
  // example above gives five parts: 1049, 16, 17, the sixteen hex digits and an empty one.
  for (std::size_t at = 0; at <= raw.size();) {
    const std::size_t dash = std::min(raw.find(u'-', at), raw.size());
    parts.push_back(raw.substr(at, dash - at));
    at = dash + 1;
  }
  // Any other shape gives an empty text, which tells IdentityPanel to leave the value as it is.
  if (parts.size() != 5 || !parts[4].empty() || parts[3].size() != 16) return {};
  // Fills the digits from the right and pads with zeros: 1049 in 8 digits is 00000419. Higher
  // digits that do not fit would be dropped, so the limits below are checked first.
  const auto hex = [](unsigned long long value, int digits) {
    std::u16string text(static_cast<std::size_t>(digits), u'0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
      text[static_cast<std::size_t>(i)] = u"0123456789ABCDEF"[value & 15];
    return text;
  };
  // The largest values that fit the 8, 4 and 4 digits of a GUID's first three groups.
  const unsigned long long limits[] = {0xFFFFFFFFull, 0xFFFF, 0xFFFF};
  std::u16string out = u"{";
  for (int i = 0; i < 3; ++i) {
    const auto value = Integer(parts[static_cast<std::size_t>(i)]);
    if (!value || *value < 0 || static_cast<unsigned long long>(*value) > limits[i]) return {};
    out += hex(static_cast<unsigned long long>(*value), i == 0 ? 8 : 4) + u"-";
  }
  // These digits are copied rather than computed, so each one is checked here.
  for (const char16_t c : parts[3]) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return {};
  }
  std::u16string tail(parts[3]);
  // After the check above, only a to f lie at or above 'a'; digits and capitals stay as they are.
  for (char16_t& c : tail) c = c >= u'a' ? static_cast<char16_t>(c - u'a' + u'A') : c;
  return out + tail.substr(0, 4) + u"-" + tail.substr(4) + u"}";
}

void IdentityPanel(std::string& out, const XmlElement& adapter) {
  Fields fields = Labelled(IdentityFields(adapter));
  for (auto& [label, value] : fields) {
    // The row is found by its label, so this text has to match the one the identity fields carry.
    if (label != "Instance ID" || value.empty()) continue;
    const std::u16string guid = InstanceGuid(value);
    // The report's own spelling stays beside the GUID, so that the value can still be found in the
    // report.
    if (!guid.empty()) value = guid + u" (as the report writes it: " + value + u")";
  }
  Panel(out, "Identity", fields);
}

// The builds for 802.11a, b and g are usually one; then it is said once.
void PerBand(Fields& fields, const XmlElement& adapter, const std::string& label, std::u16string_view prefix) {
  // The prefix and the band make the element's name, such as Firmware_11a. The values are gathered
  // first, because whether one row or three are written depends on all of them.
  std::u16string values[3];
  const char bands[] = "abg";
  std::set<std::u16string> distinct;
  for (int i = 0; i < 3; ++i) {
    values[i] = IdentityText(adapter, std::u16string(prefix) + u"_11" + static_cast<char16_t>(bands[i]));
    // Empty values do not count as different: builds of "5", "5" and nothing give a single row
    // with "5".
    if (!values[i].empty()) distinct.insert(values[i]);
  }
  if (distinct.size() <= 1) {
    // With no build at all the row is still written, with an empty value.
    fields.push_back({label, distinct.empty() ? u"" : *distinct.begin()});
    return;
  }
  // Once two builds differ, all three bands get a row, also one without a value, so it is plain
  // which band lacks it.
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
  // Power-save information alone does not make a panel; it only adds a row to one that is there
  // for the connection or the signal.
  if (connection == nullptr && signal == nullptr) return;
  out += "<div class=\"panel\"><h3>Connection</h3><p>";
  if (connection != nullptr) {
    // The three states are read as optional integers: one that is not a number gets no badge,
    // rather than one that says "off" or "not".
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
  // The access point of the link, from the scan list.
  if (const auto network = ReadLinkFacts(adapter).network) {
    // These rows come from the scan list, which is why the RSSI is labelled as the scan's: the
    // signal figures further down are read separately and may differ.
    fields.push_back({"Access point", network->bssid});
    if (network->channel) fields.push_back({"Channel", wifi::SignedDecimal(*network->channel)});
    if (network->band) fields.push_back({"Band", wifi::SignedDecimal(*network->band) + u" (code)"});
    if (network->rssi) fields.push_back({"RSSI in the scan", wifi::SignedDecimal(*network->rssi) + u" dBm"});
  }
  if (connection != nullptr) fields.push_back({"802.1X state", connection->ChildText(u"State802_1x")});
  if (signal != nullptr) {
    const Fields figures = Labelled(SignalFields(adapter));
    fields.insert(fields.end(), figures.begin(), figures.end());
  }
  // Tested for empty text first, so that "(code)" does not stand there without a number.
  if (power != nullptr && !power->ChildText(u"PowerSaveMode").empty()) {
    fields.push_back({"Power-save mode", power->ChildText(u"PowerSaveMode") + u" (code)"});
  }
  DefinitionList(out, fields);
  out += "</div>";
}

std::string SsidCell(std::u16string_view ssid) {
  // A network that gives no name still gets a cell, which keeps the columns of its row in line.
  if (ssid.empty()) return "<td class=\"ssid hidden\">(hidden network)</td>";
  return "<td class=\"ssid\">" + H(ssid) + "</td>";
}

void ProfilePanel(std::string& out, const XmlElement& adapter) {
  const XmlElement* profile = adapter.Child(u"CurrentProfile");
  if (profile == nullptr) return;
  out += "<div class=\"panel\"><h3>Current profile</h3>";
  // An empty section is stated as having no profile, while an absent one leaves the panel out
  // altogether.
  if (profile->children.empty()) {
    out += "<p class=\"hidden\">No current profile.</p></div>";
    return;
  }
  Fields fields;
  for (const FieldValue& value : ProfileFields(adapter)) {
    // The mode is a switch in the report, but "yes" or "no" would say little here: on reads
    // Infrastructure, off reads Ad hoc, and a state that cannot be told stays empty.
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
  // Only a flag that was read and is 0 makes a network open; in the other text a missing code
  // shows as "?".
  if (network.encrypted && *network.encrypted == 0) return "Open";
  return "Encrypted (auth code " + Code(network.authentication) + ", cipher code " + Code(network.encryption) + ")";
}

void ScanSection(std::string& out, const XmlElement& adapter) {
  ScanNetworks scan = ReadScanNetworks(adapter);
  // Without a scan not even the heading is written. The outcomes below write the heading and a
  // badge with the reason, then end before the table.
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
    // A missing reading is compared as 1000 below kWeakestDbm. That value serves the order only;
    // the row's RSSI cell stays empty.
    return a.rssi.value_or(kWeakestDbm - 1000) > b.rssi.value_or(kWeakestDbm - 1000);
  });
  if (networks.empty()) {
    out += "<p class=\"hidden\">No networks seen.</p>";
    return;
  }
  // The network the adapter is connected to, as every part of ulhost
  // finds it.
  const auto connected = ReadLinkFacts(adapter).network;
  // Lets only the first matching row carry the badge, should the list name the same BSSID and
  // channel twice.
  bool marked = false;
  out +=
      "<div class=\"scroll\"><table class=\"scan\"><thead><tr><th>SSID</th><th>BSSID</th><th>Signal</th>"
      "<th class=\"num\">RSSI (dBm)</th><th class=\"num\">Channel</th><th class=\"num\">Band (code)</th>"
      "<th>Security</th></tr></thead><tbody>";
  // Counts networks by channel for the charts, with the channels in ascending order. A network
  // without a channel has its row in the table but is not counted.
  std::map<long long, int> perChannel;
  for (const ScanNetwork& network : networks) {
    if (network.channel) ++perChannel[*network.channel];
    // BSSID and channel must both agree; two absent channels also compare as equal.
    const bool isConnected =
        !marked && connected && network.bssid == connected->bssid && network.channel == connected->channel;
    marked = marked || isConnected;
    out += std::string("<tr class=\"network") + (isConnected ? " connected\"" : "\"") + ">" + SsidCell(network.ssid) +
           "<td class=\"mono bssid\">" + H(network.bssid) +
           (isConnected ? " " + Badge(true, "connected") : std::string()) + "</td><td>" + SignalBar(network.rssi) +
           "</td><td class=\"num rssi\">" + (network.rssi ? Number(*network.rssi) : "") + "</td><td class=\"num\">" +
           (network.channel ? Number(*network.channel) : "") + "</td><td class=\"num\">" +
           (network.band ? Number(*network.band) : "") + "</td><td>" + Security(network) + "</td></tr>";
  }
  out += "</tbody></table></div><div class=\"charts\">";
  ChannelCharts(out, perChannel);
  out += "</div>";
}

void TcpipPanel(std::string& out, const XmlElement& adapter) {
  const XmlElement* tcpip = adapter.Child(u"TCPIPInfo");
  if (tcpip == nullptr) return;
  Fields fields = Labelled(TcpipFields(adapter));
  if (const XmlElement* bound = Path(&adapter, {u"TCPIPBound", u"IsTcpIpInstalledAndBound"})) {
    // The binding comes from a section of its own, TCPIPBound, and joins this panel's rows. A
    // value that is not an integer is shown as it came.
    const auto value = Integer(bound->text);
    fields.push_back({"TCP/IP bound", value ? (*value != 0 ? u"yes" : u"no") : bound->text});
  }
  // The row is added to whatever fields were read, so a failed call is named and not just seen as
  // blanks.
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
  // The comma goes before a level, not after it, and the text is still empty at the first one: two
  // levels read "a, b".
  for (const std::u16string& level : CcxPowerLevels(adapter)) levels += (levels.empty() ? u"" : u", ") + level;
  Fields fields = Labelled(CcxFields(adapter));
  // Placed as the second row, which needs CcxFields to give at least one field: begin() + 1 is not
  // valid in an empty list.
  fields.insert(fields.begin() + 1, {"Available levels", levels});
  Panel(out, "CCX power", fields);
}

void FeatureChips(std::string& out, const XmlElement& adapter) {
  const XmlElement* features = adapter.Child(u"AdapterFeatures");
  if (features == nullptr || features->children.empty()) return;
  out += "<div class=\"panel\"><h3>Features</h3><p class=\"chips\">";
  for (const XmlElement& feature : features->children) {
    const auto value = Integer(feature.text);
    // Only a value read as 0 greys the chip out; a text that is no number does not count as off.
    const bool off = value && *value == 0;
    out += std::string("<span") + (off ? " class=\"off\"" : "") + ">" + H(feature.name);
    // For 0 and 1 the chip's style says enough. Another number, such as 3, is shown after the
    // name, since it tells more than on or off.
    if (value && *value != 0 && *value != 1) out += " " + H(feature.text);
    out += "</span>";
  }
  out += "</p></div>";
}

// Every other section of the adapter, so that nothing the report holds is
// missing from the page: its values as the adapter library gives them.
void OtherSections(std::string& out, const XmlElement& adapter) {
  // Names handled elsewhere on the card or not meant as sections. A section that gets a panel of
  // its own has to be added here, or it appears twice.
  static constexpr std::u16string_view kShown[] = {
      u"AdapterInfo",        u"ConnectionInformation",
      u"SignalParams",       u"PowerSaveInfo",
      u"CurrentProfile",     u"ScanList",
      u"TCPIPInfo",          u"TCPIPBound",
      u"AssocStats",         u"CCXv2",
      u"TxRxStats",          u"AdapterFeatures",
      u"UL_ERROR",           u"AdapterName",
      u"AdapterDescription",
  };
  // Collected apart from the page, so that the heading is written only when at least one panel
  // follows it.
  std::string panels;
  for (const XmlElement& section : adapter.children) {
    if (section.children.empty() || std::find(std::begin(kShown), std::end(kShown), section.name) != std::end(kShown)) {
      continue;
    }
    Fields fields;
    for (const XmlElement& value : section.children) {
      // An error element inside a section becomes a row named "Call", with "failed" where it
      // carries no text.
      if (value.name == u"UL_ERROR") {
        fields.push_back({"Call", value.text.empty() ? u"failed" : value.text});
      } else {
        fields.push_back({wifi::Utf16ToUtf8(value.name), value.text});
      }
    }
    const std::string title = wifi::Utf16ToUtf8(section.name);
    // The name is data from the report and goes into an attribute as well as the heading, so it is
    // escaped in both.
    panels += "<div class=\"panel section\" data-section=\"" + EscapeHtml(std::string_view(title)) + "\"><h3>" +
              EscapeHtml(std::string_view(title)) + "</h3>";
    DefinitionList(panels, fields);
    panels += "</div>";
  }
  if (panels.empty()) return;
  out +=
      "<h3>More sections</h3><p class=\"sub\">As the adapter library gives them: numbers are its codes.</p>"
      "<div class=\"grid\">" +
      panels + "</div>";
}

}  // namespace

void AdapterCard(std::string& out, const XmlElement& adapter, std::size_t index) {
  out += "<article class=\"card adapter\"><h2 class=\"adapter-name\">" + H(AdapterTitle(adapter, index)) + "</h2>";
  const std::u16string description = IdentityText(adapter, u"AdapterDescription");
  // The non-breaking space keeps the line's height when there is no description, so that the cards
  // stay aligned.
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
  // Runs last, so that sections without a panel of their own follow the ones the card knows.
  OtherSections(out, adapter);
  out += "</article>";
}

}  // namespace ulhost::html
