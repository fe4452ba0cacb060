#include "host/html_view.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "host/markup.h"
#include "host/text_encoding.h"

namespace ulhost {
namespace {

using Fields = std::vector<std::pair<std::string, std::u16string>>;

// The signal bars share one scale, so networks compare at a glance.
constexpr int kWeakestDbm = -100;
constexpr int kStrongestDbm = -30;

constexpr int kChannels24[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int kChannels5[] = {36,  40,  44,  48,  52,  56,  60,  64,  100, 104, 108, 112, 116,
                              120, 124, 128, 132, 136, 140, 144, 149, 153, 157, 161, 165};

constexpr const char* kStyle = R"css(
:root{--ink:#1d2330;--muted:#5d6677;--line:#dfe3ea;--paper:#fff;--ground:#f3f5f8;--accent:#2563c9;
--good:#1f8a4c;--fair:#c98a12;--poor:#c23b32;--tx:#2563c9;--rx:#17a398}
*{box-sizing:border-box}
body{margin:0;font:14px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"Helvetica Neue",Arial,sans-serif;
color:var(--ink);background:var(--ground)}
main{max-width:1180px;margin:0 auto;padding:20px 24px 40px}
header.top{background:#18243a;color:#fff;padding:18px 24px}
header.top .inner{max-width:1180px;margin:0 auto;display:flex;flex-wrap:wrap;gap:8px 32px;align-items:baseline}
header.top h1{margin:0;font-size:22px;font-weight:650;letter-spacing:.2px}
header.top .meta{color:#c5cee0;font-size:13px}
header.top .meta b{color:#fff;font-weight:600}
h2{font-size:19px;margin:0 0 2px}
h3{font-size:13px;text-transform:uppercase;letter-spacing:.6px;color:var(--muted);margin:0 0 8px}
.card{background:var(--paper);border:1px solid var(--line);border-radius:10px;padding:18px 20px;margin:18px 0;
box-shadow:0 1px 2px rgba(20,30,50,.05)}
.sub{color:var(--muted);margin:0 0 14px}
.grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(200px,1fr));gap:14px;margin-bottom:14px}
.panel{border:1px solid var(--line);border-radius:8px;padding:12px 14px}
.grid.adapter-top{grid-template-columns:1.7fr 1fr 1.15fr 1.15fr}
@media (max-width:900px){.grid.adapter-top{grid-template-columns:1fr 1fr}}
dl{display:grid;grid-template-columns:max-content 1fr;gap:3px 12px;margin:0}
dt{color:var(--muted)}dd{margin:0;overflow-wrap:anywhere}
.mono,.mono *{font-family:ui-monospace,"Cascadia Mono",Consolas,"DejaVu Sans Mono",monospace;font-size:12.5px}
.badge{display:inline-block;border-radius:999px;padding:1px 9px;font-size:12px;font-weight:600;margin:0 4px 4px 0;
background:#e8ecf3;color:var(--ink)}
.badge.good{background:#dcf3e5;color:#14663a}.badge.bad{background:#fbe1df;color:#932a22}
.banner{border-radius:10px;padding:12px 16px;margin:18px 0;font-weight:500}
.banner.bad{background:#fbe1df;border:1px solid #efb4ae;color:#7d2019}
.banner.warn{background:#fff3d6;border:1px solid #f0d48c;color:#6b4a00}
.errors{background:#fff6f5;border-color:#efb4ae}
.errors li{margin:3px 0}.errors .where{font-weight:600}
table{border-collapse:collapse;width:100%}
th,td{text-align:left;padding:5px 8px;border-bottom:1px solid var(--line);vertical-align:middle}
th{font-size:12px;color:var(--muted);font-weight:600;text-transform:uppercase;letter-spacing:.4px}
tbody tr:nth-child(even){background:#fafbfc}
td.num,th.num{text-align:right;font-variant-numeric:tabular-nums}
.hidden{color:var(--muted);font-style:italic}
.charts{display:grid;grid-template-columns:repeat(auto-fit,minmax(320px,1fr));gap:14px;margin:14px 0}
svg text{font:11px system-ui,sans-serif;fill:var(--muted)}
.chips span{display:inline-block;border:1px solid var(--line);border-radius:6px;padding:0 6px;margin:0 4px 4px 0;
font-size:12px}
.chips span.off{color:#9aa3b2;text-decoration:line-through}
pre.raw{white-space:pre-wrap;overflow-wrap:anywhere;background:#fafbfc;border:1px solid var(--line);
border-radius:8px;padding:12px;max-height:none}
.legend i{display:inline-block;width:10px;height:10px;border-radius:2px;margin:0 4px 0 10px}
a{color:var(--accent)}
footer{color:var(--muted);font-size:12px;text-align:center;margin-top:24px}
@media print{body{background:#fff;font-size:11.5px}header.top{background:#fff;color:#000;border-bottom:2px solid #000}
header.top .meta,header.top .meta b{color:#000}.card{box-shadow:none;break-inside:avoid;page-break-inside:avoid}
main{max-width:none;padding:0}a{color:inherit;text-decoration:none}}
)css";

std::optional<long long> Integer(std::u16string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (negative) ++i;
  if (i == text.size() || text.size() - i > 18) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + (text[i] - u'0');
  }
  return negative ? -value : value;
}

std::string H(std::u16string_view text) { return EscapeHtml(text); }
std::string Number(long long value) { return std::to_string(value); }

// A path segment of a link into files/: every byte that is not plainly safe
// is percent-encoded, so a name cannot end the attribute or the path.
std::string LinkPath(std::u16string_view name) {
  std::string out;
  for (const unsigned char c : ToUtf8(name)) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

const XmlElement* Path(const XmlElement* element, std::initializer_list<std::u16string_view> names) {
  for (const std::u16string_view name : names) {
    if (element == nullptr) return nullptr;
    element = element->Child(name);
  }
  return element;
}

std::u16string TextAt(const XmlElement* element, std::initializer_list<std::u16string_view> names) {
  const XmlElement* found = Path(element, names);
  return found ? found->text : std::u16string();
}

// The identity and hardware fields stand inside "AdapterInfo" when that
// section is on, directly inside "Adapter" otherwise.
std::u16string Identity(const XmlElement& adapter, std::u16string_view name) {
  const std::u16string inside = TextAt(&adapter, {u"AdapterInfo", name});
  return inside.empty() ? adapter.ChildText(name) : inside;
}

void DefinitionList(std::string& out, const Fields& fields, bool mono = false) {
  out += mono ? "<dl class=\"mono\">" : "<dl>";
  for (const auto& [label, value] : fields) {
    if (value.empty()) continue;
    out += "<dt>" + EscapeHtml(std::string_view(label)) + "</dt><dd>" + H(value) + "</dd>";
  }
  out += "</dl>";
}

bool HasAny(const Fields& fields) {
  return std::any_of(fields.begin(), fields.end(), [](const auto& field) { return !field.second.empty(); });
}

void Panel(std::string& out, const char* title, const Fields& fields) {
  if (!HasAny(fields)) return;
  out += "<div class=\"panel\"><h3>";
  out += title;
  out += "</h3>";
  DefinitionList(out, fields);
  out += "</div>";
}

std::string Badge(bool good, const std::string& text) {
  return std::string("<span class=\"badge ") + (good ? "good" : "bad") + "\">" + text + "</span>";
}

// A failed library call leaves an empty error element in its section.
bool HasError(const XmlElement* section) { return section != nullptr && section->Child(u"UL_ERROR"); }

void IdentityPanel(std::string& out, const XmlElement& adapter) {
  std::u16string mac = Identity(adapter, u"MACAddress");
  Panel(out, "Identity",
        {{"Name", Identity(adapter, u"AdapterName")},
         {"Description", Identity(adapter, u"AdapterDescription")},
         {"MAC address", mac},
         {"PnP ID", Identity(adapter, u"PnPId")},
         {"Registry path", Identity(adapter, u"RegistryPath")},
         {"Card type", Identity(adapter, u"CardType")},
         {"Interrupt", Identity(adapter, u"Interrupt")},
         {"Memory address", Identity(adapter, u"MemoryAddress")}});
}

// The builds for 802.11a, b and g are usually one; then it is said once.
void PerBand(Fields& fields, const XmlElement& adapter, const std::string& label, std::u16string_view prefix) {
  std::u16string values[3];
  const char* bands[] = {"a", "b", "g"};
  std::set<std::u16string> distinct;
  for (int i = 0; i < 3; ++i) {
    values[i] = Identity(adapter, std::u16string(prefix) + u"_11" + FromUtf8(bands[i]));
    if (!values[i].empty()) distinct.insert(values[i]);
  }
  if (distinct.size() <= 1) {
    fields.push_back({label, distinct.empty() ? u"" : *distinct.begin()});
    return;
  }
  for (int i = 0; i < 3; ++i) fields.push_back({label + " 11" + bands[i], values[i]});
}

void VersionPanel(std::string& out, const XmlElement& adapter) {
  Fields fields{{"Driver", Identity(adapter, u"Driver")}};
  PerBand(fields, adapter, "Firmware", u"Firmware");
  PerBand(fields, adapter, "Microcode", u"Microcode");
  fields.push_back({"EEPROM", Identity(adapter, u"EEPROM")});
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

std::u16string SsidText(const XmlElement* ssid) { return ssid ? ssid->text : std::u16string(); }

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
                       {"SSID", SsidText(profile->Child(u"SSID"))},
                       {"Mode", mode ? (*mode == 1 ? u"Infrastructure" : u"Ad hoc") : u""},
                       {"Auth mode", profile->ChildText(u"AuthMode")},
                       {"Cipher mode", profile->ChildText(u"EncMode")},
                       {"802.1X", profile->ChildText(u"Dot1xAlgorithm")}});
  out += "</div>";
}

struct Network {
  std::u16string ssid, bssid, channel, band, security;
  std::optional<long long> rssi;
  std::optional<long long> channelNumber;
};

std::vector<Network> Networks(const XmlElement& scanList) {
  std::vector<Network> networks;
  for (const XmlElement* entry : scanList.Children(u"ScanList")) {
    Network network;
    network.ssid = SsidText(entry->Child(u"SSID"));
    network.bssid = entry->ChildText(u"BSSID");
    network.channel = entry->ChildText(u"Channel");
    network.channelNumber = Integer(network.channel);
    network.band = entry->ChildText(u"Band");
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

std::string SignalBar(std::optional<long long> rssi) {
  if (!rssi) return "";
  const long long clamped = std::clamp<long long>(*rssi, kWeakestDbm, kStrongestDbm);
  const int width = static_cast<int>((clamped - kWeakestDbm) * 120 / (kStrongestDbm - kWeakestDbm));
  const char* colour = *rssi >= -60 ? "#1f8a4c" : *rssi >= -75 ? "#c98a12" : "#c23b32";
  return "<svg width=\"124\" height=\"12\" viewBox=\"0 0 124 12\" role=\"img\" aria-label=\"" + Number(*rssi) +
         " dBm\"><rect x=\"0\" y=\"2\" width=\"120\" height=\"8\" rx=\"4\" fill=\"#e8ecf3\"/><rect x=\"0\" y=\"2\" "
         "width=\"" + std::to_string(std::max(width, 2)) + "\" height=\"8\" rx=\"4\" fill=\"" + colour + "\"/></svg>";
}

void ChannelChart(std::string& out, const char* title, std::vector<int> axis,
                  const std::map<long long, int>& counts, bool fiveGhz) {
  for (const auto& [channel, count] : counts) {
    if ((channel > 14) == fiveGhz && std::find(axis.begin(), axis.end(), channel) == axis.end()) {
      axis.push_back(static_cast<int>(channel));
    }
  }
  std::sort(axis.begin(), axis.end());
  int most = 1;
  for (const auto& [channel, count] : counts) most = std::max(most, count);
  // One width for both bands, so their bars stand at one scale on the page.
  const int width = 660, height = 90, top = 14;
  const int step = (width - 10) / static_cast<int>(axis.size());
  out += "<div><h3>";
  out += title;
  out += "</h3><svg viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height + top + 18) +
         "\" width=\"100%\" role=\"img\" aria-label=\"networks per channel\">";
  out += "<line x1=\"0\" y1=\"" + std::to_string(top + height) + "\" x2=\"" + std::to_string(width) + "\" y2=\"" +
         std::to_string(top + height) + "\" stroke=\"#c9cfda\"/>";
  for (std::size_t i = 0; i < axis.size(); ++i) {
    const auto found = counts.find(axis[i]);
    const int count = found == counts.end() ? 0 : found->second;
    const int x = 6 + static_cast<int>(i) * step, bar = count * height / most;
    if (count > 0) {
      out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(top + height - bar) + "\" width=\"" +
             std::to_string(step - 8) + "\" height=\"" + std::to_string(bar) + "\" rx=\"3\" fill=\"#2563c9\"/>";
      out += "<text x=\"" + std::to_string(x + (step - 8) / 2) + "\" y=\"" + std::to_string(top + height - bar - 3) +
             "\" text-anchor=\"middle\">" + std::to_string(count) + "</text>";
    }
    out += "<text x=\"" + std::to_string(x + (step - 8) / 2) + "\" y=\"" + std::to_string(top + height + 14) +
           "\" text-anchor=\"middle\">" + std::to_string(axis[i]) + "</text>";
  }
  out += "</svg></div>";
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
  ChannelChart(out, "2.4 GHz channels", {std::begin(kChannels24), std::end(kChannels24)}, perChannel, false);
  ChannelChart(out, "5 GHz channels", {std::begin(kChannels5), std::end(kChannels5)}, perChannel, true);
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

void RateChart(std::string& out, const XmlElement& adapter) {
  const XmlElement* stats = adapter.Child(u"TxRxStats");
  if (stats == nullptr) return;
  struct Row {
    std::u16string rate;
    long long tx = 0, rx = 0;
  };
  std::vector<Row> rows;
  const auto sum = [](const XmlElement* group, std::u16string_view direction) {
    long long total = 0;
    for (const std::u16string_view kind : {u"Directed", u"Non-Directed"}) {
      total += Integer(TextAt(group, {kind, direction})).value_or(0);
    }
    return total;
  };
  for (const XmlElement* group : stats->Children(u"Rate")) {
    rows.push_back({group->ChildText(u"Rate"), sum(group, u"Transmit"), sum(group, u"Receive")});
  }
  out += "<div class=\"panel\"><h3>Packets per data rate</h3>";
  DefinitionList(out, {{"Transmitted", TextAt(stats, {u"TotalPackets", u"Transmit"})},
                       {"Received", TextAt(stats, {u"TotalPackets", u"Receive"})}});
  if (rows.empty()) {
    out += "</div>";
    return;
  }
  long long most = 1;
  for (const Row& row : rows) most = std::max({most, row.tx, row.rx});
  const int rowHeight = 26, labelWidth = 80, barWidth = 860;
  const int height = static_cast<int>(rows.size()) * rowHeight + 8;
  out += "<p class=\"legend\"><i style=\"background:var(--tx)\"></i>transmitted<i style=\"background:var(--rx)\">"
         "</i>received</p><svg viewBox=\"0 0 " + std::to_string(labelWidth + barWidth + 90) + " " +
         std::to_string(height) + "\" width=\"100%\" role=\"img\" aria-label=\"packets per rate\">";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int y = 4 + static_cast<int>(i) * rowHeight;
    out += "<text x=\"" + std::to_string(labelWidth - 8) + "\" y=\"" + std::to_string(y + 15) +
           "\" text-anchor=\"end\">" + H(rows[i].rate) + " Mb/s</text>";
    const long long values[] = {rows[i].tx, rows[i].rx};
    for (int k = 0; k < 2; ++k) {
      const int width = static_cast<int>(values[k] * barWidth / most);
      const int barY = y + 2 + k * 10;
      out += "<rect x=\"" + std::to_string(labelWidth) + "\" y=\"" + std::to_string(barY) + "\" width=\"" +
             std::to_string(std::max(width, 1)) + "\" height=\"9\" rx=\"2\" fill=\"" + (k == 0 ? "#2563c9" : "#17a398") +
             "\"/><text x=\"" + std::to_string(labelWidth + std::max(width, 1) + 4) + "\" y=\"" +
             std::to_string(barY + 8) + "\">" + Number(values[k]) + "</text>";
    }
  }
  out += "</svg></div>";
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

void AdapterCard(std::string& out, const XmlElement& adapter, std::size_t index) {
  out += "<article class=\"card adapter\"><h2 class=\"adapter-name\">" + H(AdapterTitle(adapter, index)) + "</h2>";
  const std::u16string description = Identity(adapter, u"AdapterDescription");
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

// The installer's properties of one product follow one another without a
// wrapper; each product starts again at the first of the nineteen.
constexpr std::size_t kPropertiesPerProduct = 19;

void PropertyTables(std::string& out, const XmlElement& holder) {
  std::vector<const XmlElement*> properties;
  for (const XmlElement& child : holder.children) {
    if (child.name != u"Code" && child.name != u"RelatedProducts") properties.push_back(&child);
  }
  for (std::size_t start = 0; start < properties.size(); start += kPropertiesPerProduct) {
    Fields fields;
    std::set<std::u16string> seen;
    for (std::size_t i = start; i < std::min(properties.size(), start + kPropertiesPerProduct); ++i) {
      if (seen.insert(properties[i]->name).second) {
        fields.push_back({ToUtf8(properties[i]->name), properties[i]->text});
      }
    }
    out += "<div class=\"panel\">";
    DefinitionList(out, fields);
    out += "</div>";
  }
}

void InstallationCard(std::string& out, const XmlElement& root) {
  const std::vector<const XmlElement*> upgrades = root.Children(u"UpgradeCode");
  const std::vector<const XmlElement*> products = root.Children(u"ProductCode");
  if (upgrades.empty() && products.empty()) return;
  out += "<section class=\"card\"><h2>Installation</h2><p class=\"sub\">What Windows Installer knows about the "
         "wireless software.</p>";
  for (const XmlElement* upgrade : upgrades) {
    out += "<h3>Upgrade code <span class=\"mono\">" + H(upgrade->ChildText(u"Code")) + "</span></h3><div class=\"grid\">";
    if (const XmlElement* related = upgrade->Child(u"RelatedProducts")) PropertyTables(out, *related);
    out += "</div>";
  }
  if (!products.empty()) {
    out += "<h3>Products</h3><div class=\"grid\">";
    for (const XmlElement* product : products) PropertyTables(out, *product);
    out += "</div>";
  }
  out += "</section>";
}

std::string Size(std::uintmax_t bytes) {
  char text[32];
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%ju B", bytes);
  } else {
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
  }
  return text;
}

void FilesCard(std::string& out, const std::vector<BundleFile>& files) {
  out += "<section class=\"card\"><h2>Collected files</h2>";
  if (files.empty()) {
    out += "<p class=\"hidden\">The report names no files.</p></section>";
    return;
  }
  out += "<table class=\"files\"><thead><tr><th>Original path</th><th>In the bundle</th><th class=\"num\">Size</th>"
         "<th>Note</th></tr></thead><tbody>";
  for (const BundleFile& file : files) {
    out += "<tr><td class=\"mono\">" + H(file.original) + "</td><td class=\"mono\">";
    if (file.collected()) {
      out += "<a href=\"files/" + LinkPath(file.bundleName) + "\">" + H(file.bundleName) + "</a>";
    } else {
      out += Badge(false, "missing");
    }
    out += "</td><td class=\"num\">" + (file.collected() ? Size(file.size) : std::string()) + "</td><td>";
    if (file.styleSheet) out += "style sheet ";
    if (file.removed) out += "made for this report, original removed ";
    out += EscapeHtml(std::string_view(file.problem == "missing" ? std::string() : file.problem));
    out += "</td></tr>";
  }
  out += "</tbody></table></section>";
}

void ErrorsCard(std::string& out, const ReportFacts& facts) {
  if (facts.errors.empty()) return;
  out += "<section class=\"card errors\"><h2>Errors in the report</h2><ul>";
  for (const ReportError& error : facts.errors) {
    out += "<li><span class=\"where\">" + H(error.where) + ":</span> " +
           (error.text.empty() ? std::string("the call failed") : H(error.text)) + "</li>";
  }
  out += "</ul></section>";
}

}  // namespace

std::string RenderHtml(const BundleRun& run) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                    "<title>Wi-Fi support report: " + H(run.providerName) + "</title><style>";
  out += kStyle;
  out += "</style></head><body><header class=\"top\"><div class=\"inner\"><h1>Wi-Fi support report</h1>"
         "<div class=\"meta\">Provider <b>" + H(run.providerName) + "</b> &middot; collected <b>" +
         EscapeHtml(std::string_view(run.started)) + "</b> &middot; ";
  const std::size_t adapters = run.facts.adapters.size();
  out += "<b>" + std::to_string(adapters) + "</b> adapter" + (adapters == 1 ? "" : "s") + " &middot; <b>" +
         std::to_string(run.facts.errors.size()) + "</b> error" + (run.facts.errors.size() == 1 ? "" : "s") +
         "</div></div></header><main>";

  if (!run.failure.empty()) {
    out += "<div class=\"banner bad\">This bundle is incomplete: " + EscapeHtml(std::string_view(run.failure)) + "</div>";
  }
  if (run.haveReport && !run.document.root) {
    out += "<div class=\"banner warn\" id=\"not-well-formed\">The report is not well-formed XML (" +
           EscapeHtml(std::string_view(run.document.problem)) + " at line " + std::to_string(run.document.line) +
           ", column " + std::to_string(run.document.column + 1) +
           " of report.xml). It is shown below as it came.</div>";
  }
  ErrorsCard(out, run.facts);

  if (run.document.root) {
    std::size_t index = 0;
    for (const XmlElement* adapter : run.document.root->Children(u"Adapter")) AdapterCard(out, *adapter, index++);
    if (run.facts.noAdapter) {
      out += "<section class=\"card\"><h2>No adapters</h2><p class=\"sub\">The provider found no adapter list.</p></section>";
    }
    InstallationCard(out, *run.document.root);
  }
  FilesCard(out, run.files);
  if (run.haveReport && !run.document.root) {
    out += "<section class=\"card\"><h2>Raw report</h2><pre class=\"raw mono\">" + H(run.report) + "</pre></section>";
  }
  out += "<footer>ulhost " ULHOST_VERSION " &middot; report.xml, summary.txt and files/ are beside this page</footer>"
         "</main></body></html>\n";
  return out;
}

}  // namespace ulhost
