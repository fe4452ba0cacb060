#include "host/facts/adapter_fields.h"

#include <span>

#include "host/reading/report_facts.h"

namespace ulhost {
namespace {

using enum FieldKind;

constexpr FieldSpec kIdentity[] = {
    {"name", "Name", u"AdapterName", Text},
    {"description", "Description", u"AdapterDescription", Text},
    {"macAddress", "MAC address", u"MACAddress", Text},
    {"pnpId", "PnP ID", u"PnPId", Text},
    {"registryPath", "Registry path", u"RegistryPath", Text},
    {"instanceId", "Instance ID", u"AdapterInstanceId", Text},
    {"classGuid", "Class GUID", u"AdapterClsGUID", Text},
    {"cardType", "Card type", u"CardType", Number},
    {"interrupt", "Interrupt", u"Interrupt", Number},
    {"memoryAddress", "Memory address", u"MemoryAddress", Text},
    {"addressingMode", "Addressing mode", u"AddressingMode", Number},
};

constexpr FieldSpec kVersions[] = {
    {"driver", "Driver", u"Driver", Text},
    {"firmware11a", "Firmware 11a", u"Firmware_11a", Text},
    {"firmware11b", "Firmware 11b", u"Firmware_11b", Text},
    {"firmware11g", "Firmware 11g", u"Firmware_11g", Text},
    {"microcode11a", "Microcode 11a", u"Microcode_11a", Text},
    {"microcode11b", "Microcode 11b", u"Microcode_11b", Text},
    {"microcode11g", "Microcode 11g", u"Microcode_11g", Text},
    {"eeprom", "EEPROM", u"EEPROM", Text},
    {"iwaTable", "IWA table", u"IWATable", Number},
    {"iwa", "IWA", u"IWA", Number},
};

constexpr FieldSpec kConnection[] = {
    {"radioOn", "Radio", u"HWRadioState", Switch},
    {"dot1xOn", "802.1X state", u"State802_1x", Switch},
    {"authenticated", "Authenticated", u"AuthenticationStatus", Switch},
    {"associated", "Associated", u"AssociationStatus", Switch},
};

constexpr FieldSpec kSignal[] = {
    {"quality", "Signal quality", u"Quality", Number},
    {"rssi", "RSSI", u"RSSI", Number},
    {"missedBeaconsPercent", "Missed beacons %", u"PctMissedBeacons", Number},
    {"txRetriesPercent", "Transmit retries %", u"PctTxRetries", Number},
    {"crcErrors", "CRC errors", u"CRCUL_ERRORs", Number},
};

constexpr FieldSpec kProfile[] = {
    {"name", "Profile", u"ProfileName", Text},
    {"ssid", "SSID", u"SSID", Text},
    {"infrastructure", "Infrastructure", u"OpMode", Switch},
    {"authMode", "Auth mode", u"AuthMode", Number},
    {"encMode", "Cipher mode", u"EncMode", Number},
    {"dot1xAlgorithm", "802.1X", u"Dot1xAlgorithm", Text},
};

constexpr FieldSpec kTcpip[] = {
    {"ipAddress", "IP address", u"IPAddress", Text},
    {"subnetMask", "Subnet mask", u"SubnetMask", Text},
    {"defaultGateway", "Default gateway", u"DefaultGateway", Text},
    {"dhcpEnabled", "DHCP", u"DHCPEnabled", Switch},
    {"dhcpServer", "DHCP server", u"DHCPServer", Text},
    {"dhcpSubnetMask", "DHCP subnet mask", u"DHCPSubnetMask", Text},
    {"autoDnsEnabled", "Automatic DNS", u"AutoDnsEnabled", Switch},
    {"primaryDns", "Primary DNS", u"PrimaryDNS", Text},
    {"secondaryDns", "Secondary DNS", u"SecondaryDNS", Text},
    {"dhcpForWins", "DHCP for WINS", u"DHCPforWINS", Switch},
    {"primaryWins", "Primary WINS", u"PrimaryWINS", Text},
    {"secondaryWins", "Secondary WINS", u"SecondaryWINS", Text},
    {"domain", "Domain", u"Domain", Text},
    {"scopeId", "Scope ID", u"ScopeID", Text},
};

constexpr FieldSpec kAssociation[] = {
    {"associations", "Associations", u"NumAssocs", Number},
    {"accessPoints", "Access points", u"ApCnt", Number},
    {"roams", "Roams", u"RoamCnt", Number},
    {"fullScans", "Full scans", u"FullScanCnt", Number},
    {"partialScans", "Partial scans", u"PartialScanCnt", Number},
    {"apDidNotTransmit", "AP did not transmit", u"APDidNotTx", Number},
    {"poorBeaconQuality", "Poor beacon quality", u"PoorBeaconQuality", Number},
    {"loadBalancing", "Load balancing", u"LoadBalancing", Number},
    {"lowRssi", "Low RSSI", u"LowRSSI", Number},
    {"poorChannelQuality", "Poor channel quality", u"PoorChannelQuality", Number},
    {"droppedByAp", "Dropped by AP", u"DroppedByAP", Number},
    {"beaconsReceived", "Beacons received", u"RxBeacons", Number},
    {"missedBeaconsPercent", "Missed beacons %", u"PctMissedBeacons", Number},
    {"txErrorsPercent", "Transmit errors %", u"PctTxUL_ERRORs", Number},
};

constexpr FieldSpec kCcx[] = {
    {"currentPower", "Current power", u"CurrentPower", Text},
    {"version", "CCX version", u"Version", Text},
};

FieldValues Read(const XmlElement* holder, std::span<const FieldSpec> specs) {
  FieldValues values;
  for (const FieldSpec& spec : specs) {
    const XmlElement* element = holder ? holder->Child(spec.element) : nullptr;
    values.push_back({&spec, element ? element->text : std::u16string(), element != nullptr});
  }
  return values;
}

// Identity, hardware and version fields stand inside "AdapterInfo" when that
// section is on, directly inside "Adapter" otherwise.
FieldValues ReadIdentity(const XmlElement& adapter, std::span<const FieldSpec> specs) {
  const XmlElement* info = adapter.Child(u"AdapterInfo");
  FieldValues values;
  for (const FieldSpec& spec : specs) {
    const bool present = (info && info->Child(spec.element)) || adapter.Child(spec.element);
    values.push_back({&spec, IdentityText(adapter, spec.element), present});
  }
  return values;
}

}  // namespace

std::optional<long long> FieldValue::number() const { return Integer(text); }

std::optional<bool> FieldValue::on() const {
  const auto value = number();
  if (!value) return std::nullopt;
  return *value != 0;
}

FieldValues IdentityFields(const XmlElement& adapter) { return ReadIdentity(adapter, kIdentity); }
FieldValues VersionFields(const XmlElement& adapter) { return ReadIdentity(adapter, kVersions); }
FieldValues ConnectionFields(const XmlElement& adapter) {
  return Read(adapter.Child(u"ConnectionInformation"), kConnection);
}
FieldValues SignalFields(const XmlElement& adapter) { return Read(adapter.Child(u"SignalParams"), kSignal); }
FieldValues ProfileFields(const XmlElement& adapter) { return Read(adapter.Child(u"CurrentProfile"), kProfile); }
FieldValues TcpipFields(const XmlElement& adapter) { return Read(adapter.Child(u"TCPIPInfo"), kTcpip); }
FieldValues AssociationFields(const XmlElement& adapter) { return Read(adapter.Child(u"AssocStats"), kAssociation); }
FieldValues CcxFields(const XmlElement& adapter) { return Read(adapter.Child(u"CCXv2"), kCcx); }

std::vector<std::u16string> CcxPowerLevels(const XmlElement& adapter) {
  std::vector<std::u16string> levels;
  const XmlElement* ccx = adapter.Child(u"CCXv2");
  if (const XmlElement* available = ccx ? ccx->Child(u"AvailPower") : nullptr) {
    for (const XmlElement* level : available->Children(u"Level")) levels.push_back(level->text);
  }
  return levels;
}

}  // namespace ulhost
