#include "host/json/report_json.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "base/utf8_text.h"
#include "host/facts/adapter_fields.h"
#include "host/facts/installed_products.h"
#include "host/facts/link_facts.h"
#include "host/facts/packet_counts.h"
#include "host/facts/scan_networks.h"
#include "host/reading/report_facts.h"
#include "wifi_version.h"

namespace ulhost {
namespace {

// Keys in the order written, so that a person reading the file finds the
// schema first and each adapter's identity before its counters.
using json = nlohmann::ordered_json;

json Text(std::u16string_view text) { return wifi::Utf16ToUtf8(text); }
// One convention for what the report does not carry: an empty text is
// null, as an absent one is.
json TextOrNull(std::u16string_view text) { return text.empty() ? json(nullptr) : Text(text); }

// "31.6 mW" as the report writes a power: its number, or null.
json Milliwatts(std::u16string_view text) {
  constexpr std::u16string_view kUnit = u" mW";
  if (!text.ends_with(kUnit)) return nullptr;
  const std::string number = wifi::Utf16ToUtf8(text.substr(0, text.size() - kUnit.size()));
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  return !number.empty() && end == number.c_str() + number.size() ? json(value) : json(nullptr);
}

template <typename T>
json Maybe(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

// A section's fields as one object; null when the section is not in the
// report at all.
json Group(const FieldValues& values) {
  json group = json::object();
  bool any = false;
  for (const FieldValue& value : values) {
    any = any || value.present;
    const std::string key(value.spec->key);
    if (!value.present) {
      group[key] = nullptr;
      continue;
    }
    switch (value.spec->kind) {
      case FieldKind::Text:
        group[key] = TextOrNull(value.text);
        break;
      case FieldKind::Number:
        group[key] = Maybe(value.number());
        break;
      case FieldKind::Switch:
        group[key] = Maybe(value.on());
        break;
    }
  }
  return any ? group : json(nullptr);
}

json Pair(const PacketPair& pair) {
  return {{"transmitted", Maybe(pair.transmitted)}, {"received", Maybe(pair.received)}};
}

json Packets(const PacketCounts& counts) {
  if (!counts.present) return nullptr;
  json rates = json::array();
  for (const RatePackets& rate : counts.rates) {
    rates.push_back(
        {{"rate", Maybe(rate.rate)}, {"directed", Pair(rate.directed)}, {"nonDirected", Pair(rate.nonDirected)}});
  }
  return {{"total", Pair(counts.total)},
          {"directed", Pair(counts.directed)},
          {"nonDirected", Pair(counts.nonDirected)},
          {"rates", rates}};
}

json Scan(const ScanNetworks& scan) {
  static constexpr const char* kOutcomes[] = {"none", "networks", "radioOff", "failed"};
  json networks = json::array();
  for (const ScanNetwork& network : scan.networks) {
    networks.push_back({{"ssid", TextOrNull(network.ssid)},
                        {"bssid", TextOrNull(network.bssid)},
                        {"rssi", Maybe(network.rssi)},
                        {"channel", Maybe(network.channel)},
                        {"band", Maybe(network.band)},
                        {"operatingMode", Maybe(network.operatingMode)},
                        {"encrypted", Maybe(network.encrypted)},
                        {"authentication", Maybe(network.authentication)},
                        {"encryption", Maybe(network.encryption)},
                        {"ccx", TextOrNull(network.ccx)}});
  }
  return {{"outcome", kOutcomes[static_cast<int>(scan.outcome)]},
          {"error", scan.outcome == ScanOutcome::Failed ? TextOrNull(scan.error) : json(nullptr)},
          {"networks", networks}};
}

json Connected(const XmlElement& adapter) {
  const LinkFacts link = ReadLinkFacts(adapter);
  if (!link.network) return nullptr;
  return {{"bssid", TextOrNull(link.network->bssid)},
          {"channel", Maybe(link.network->channel)},
          {"rssi", Maybe(link.network->rssi)}};
}

json Value(const XmlElement& adapter, std::initializer_list<std::u16string_view> path) {
  const XmlElement* element = &adapter;
  for (const std::u16string_view name : path) {
    element = element->Child(name);
    if (element == nullptr) return nullptr;
  }
  return Maybe(Integer(element->text));
}

json Adapter(const XmlElement& adapter, std::size_t index) {
  json sections = json::array();
  for (const XmlElement& section : adapter.children) {
    if (section.name != u"UL_ERROR") sections.push_back(Text(section.name));
  }
  json features = json::array();
  if (const XmlElement* list = adapter.Child(u"AdapterFeatures")) {
    for (const XmlElement& feature : list->children) {
      features.push_back({{"name", Text(feature.name)}, {"value", Maybe(Integer(feature.text))}});
    }
  }
  json ccx = Group(CcxFields(adapter));
  if (!ccx.is_null()) {
    // Powers as numbers, their unit beside them.
    const XmlElement* section = adapter.Child(u"CCXv2");
    ccx["currentPower"] = section->Child(u"CurrentPower") ? Milliwatts(section->ChildText(u"CurrentPower")) : nullptr;
    json levels = json::array();
    for (const std::u16string& level : CcxPowerLevels(adapter)) levels.push_back(Milliwatts(level));
    ccx["levels"] = levels;
    ccx["powerUnit"] = "mW";
  }
  return {{"index", index + 1},
          {"title", Text(AdapterTitle(adapter, index))},
          {"sections", sections},
          {"supported", Value(adapter, {u"IsAdapterSupported", u"Supported"})},
          {"identity", Group(IdentityFields(adapter))},
          {"versions", Group(VersionFields(adapter))},
          {"connection", Group(ConnectionFields(adapter))},
          {"signal", Group(SignalFields(adapter))},
          {"policies",
           {{"protocolPreference", Value(adapter, {u"Policies", u"ProtocolPreference"})},
            {"connectionPreference", Value(adapter, {u"Policies", u"ConnectionPreference"})}}},
          {"powerSaveMode", Value(adapter, {u"PowerSaveInfo", u"PowerSaveMode"})},
          {"profile", Group(ProfileFields(adapter))},
          {"connectedNetwork", Connected(adapter)},
          {"scan", Scan(ReadScanNetworks(adapter))},
          {"tcpip", Group(TcpipFields(adapter))},
          {"tcpipBound", Value(adapter, {u"TCPIPBound", u"IsTcpIpInstalledAndBound"})},
          {"packets", Packets(ReadPacketCounts(adapter))},
          {"association", Group(AssociationFields(adapter))},
          {"ccx", ccx},
          {"features", features}};
}

json Products(const std::vector<ProductProperties>& products) {
  json list = json::array();
  for (const ProductProperties& product : products) {
    json properties = json::object();
    for (const auto& [name, value] : product) properties[wifi::Utf16ToUtf8(name)] = TextOrNull(value);
    list.push_back(properties);
  }
  return list;
}

json Installation(const XmlElement& root) {
  const InstalledProducts installed = ReadInstalledProducts(root);
  json upgrades = json::array();
  for (const UpgradeProducts& upgrade : installed.upgrades) {
    upgrades.push_back({{"code", Text(upgrade.code)}, {"products", Products(upgrade.products)}});
  }
  return {{"upgradeCodes", upgrades}, {"products", Products(installed.products)}};
}

json Files(const std::vector<BundleFile>& files) {
  json list = json::array();
  for (const BundleFile& file : files) {
    list.push_back({{"original", Text(file.original)},
                    {"collected", file.collected()},
                    {"bundleName", file.collected() ? Text(u"files/" + file.bundleName) : json(nullptr)},
                    {"size", file.collected() ? json(file.size) : json(nullptr)},
                    {"styleSheet", file.styleSheet},
                    {"madeForReport", file.cleanup},
                    {"originalRemoved", file.removed},
                    {"leftOut", file.leftOut},
                    {"problem", file.problem.empty() ? json(nullptr) : json(file.problem)}});
  }
  return list;
}

json Findings(const std::vector<Finding>& findings) {
  json list = json::array();
  for (const Finding& finding : findings) {
    json consequences = json::array();
    for (const Consequence& consequence : finding.consequences) {
      consequences.push_back(
          {{"rule", consequence.rule}, {"message", consequence.message}, {"evidence", consequence.evidence}});
    }
    list.push_back({{"rule", finding.rule},
                    {"severity", SeverityName(finding.severity)},
                    {"adapterIndex", finding.adapter ? json(*finding.adapter + 1) : json(nullptr)},
                    {"message", finding.message},
                    {"evidence", finding.evidence},
                    {"next", finding.next.empty() ? json(nullptr) : json(finding.next)},
                    {"consequences", consequences}});
  }
  return list;
}

json Redaction(const std::optional<RedactionNote>& note) {
  if (!note) return nullptr;
  json kinds = json::array();
  for (const RedactionNote::Kind& kind : note->kinds) {
    kinds.push_back({{"kind", kind.name}, {"values", kind.values}, {"places", kind.places}});
  }
  return {{"kinds", kinds}, {"keyFromFile", note->keyFromFile}, {"filesLeftOut", note->leftOut}};
}

json WatchFiles(const BundleRun& run) {
  json files = json::array();
  for (const std::u16string& name : run.watchFiles) files.push_back(Text(name));
  return files;
}

json Identity(const BundleRun& run) {
  const auto text = [](const std::string& utf8) { return utf8.empty() ? json(nullptr) : json(utf8); };
  const MachineIdentity& machine = run.machine;
  return {
      {"id", text(run.bundleId)},
      {"collectedAt", run.collected.iso},
      {"utcOffsetMinutes", run.collected.utcOffsetMinutes},
      {"timeZone", text(machine.timeZone)},
      {"uptimeSeconds", machine.uptimeSeconds},
      {"windows",
       {{"version", text(machine.windowsVersion)},
        {"build", machine.windowsBuild != 0 ? json(machine.windowsBuild) : json(nullptr)}}},
      {"machine",
       {{"maker", text(machine.maker)}, {"model", text(machine.model)}, {"biosVersion", text(machine.biosVersion)}}},
      {"adapterLibrary",
       {{"path", TextOrNull(run.adapterLibrary.path)}, {"version", text(run.adapterLibrary.fileVersion)}}}};
}

}  // namespace

std::string ReportJson(const BundleRun& run) {
  json errors = json::array();
  for (const ReportError& error : run.facts.errors) {
    errors.push_back({{"adapterIndex", error.adapter ? json(*error.adapter + 1) : json(nullptr)},
                      {"section", TextOrNull(error.section)},
                      {"function", error.function.empty() ? json(nullptr) : json(error.function)},
                      {"where", Text(error.where)},
                      {"text", TextOrNull(error.text)}});
  }
  json adapters = json::array();
  json installation = {{"upgradeCodes", json::array()}, {"products", json::array()}};
  const XmlElement* root = run.document.root ? &*run.document.root : nullptr;
  if (root != nullptr) {
    std::size_t index = 0;
    for (const XmlElement* adapter : root->Children(u"Adapter")) adapters.push_back(Adapter(*adapter, index++));
    installation = Installation(*root);
  }
  const bool wellFormed = run.haveReport && root != nullptr;
  const json document = {
      {"schema", kReportJsonSchema},
      {"tool", {{"name", "ulhost"}, {"version", WIFI_VERSION}}},
      {"provider",
       {{"name", Text(run.providerName)},
        {"path", Text(run.providerPath)},
        {"version", run.providerVersion.empty() ? json(nullptr) : json(run.providerVersion)}}},
      {"bundle", Identity(run)},
      {"collectedAt", run.collected.iso},
      {"collectionSeconds", run.seconds},
      {"reportCalls", run.calls},
      {"complete", run.failure.empty()},
      {"failure", run.failure.empty() ? json(nullptr) : json(run.failure)},
      {"report",
       {{"received", run.haveReport},
        {"characters", run.report.size()},
        {"wellFormed", wellFormed},
        {"problem", run.haveReport && !wellFormed ? json(ProblemAndPlace(run.document)) : json(nullptr)}}},
      {"redaction", Redaction(run.redaction)},
      {"watch",
       run.watchFiles.empty() ? json(nullptr) : json{{"source", Text(run.watchSource)}, {"files", WatchFiles(run)}}},
      {"findings", Findings(run.findings)},
      {"noAdapterList", run.facts.noAdapter},
      {"adapters", adapters},
      {"installation", installation},
      {"errors", errors},
      {"files", Files(run.files)},
  };
  return document.dump(2) + "\n";
}

}  // namespace ulhost
