#include "simulator/record_layouts.h"

#include <array>

#include "simulator/library_shapes.h"

namespace solvi {

namespace {

using K = FieldKind;

constexpr Field kAdapterFields[] = {
    {"AdapterId", 0, K::UInt32},
    {"MACAddress", 4, K::MacAddress},
    {"AdapterName", 10, K::Utf16Text, 64},
    {"AdapterDescription", 138, K::Utf16Text, 64},
    {"AdapterClsGUID", 266, K::Utf16Text, 64},
    {"RegistryPath", 394, K::Utf16Text, 512},
    {"PnPId", 1418, K::Utf16Text, 512},
    {"TavikEnabled", 2444, K::Int32},
    {"AdapterType", 2448, K::Int32},
    {"AdapterProtocol", 2452, K::Int32},
    {"AdapterInstanceId", 2456, K::Guid},
};

constexpr Field kNetworkFields[] = {
    {"SSID", 0, K::NarrowText, 33},    {"BSSID", 33, K::MacAddress},  {"Band", 40, K::Int32},
    {"OperatingMode", 44, K::Int32},   {"RSSI", 48, K::Int16},        {"Encrypted", 52, K::Int32},
    {"Authentication", 56, K::UInt32}, {"Encryption", 60, K::UInt32}, {"CCX", 68, K::UInt32},
    {"Channel", 72, K::UInt16},
};

constexpr Field kProfileFields[] = {
    {"ProfileName", 4, K::Utf16Text, 64}, {"SSID", 132, K::NarrowText, 76}, {"OpMode", 208, K::UInt32},
    {"AuthMode", 216, K::Int32},          {"EncMode", 224, K::Int32},       {"Dot1xEnabled", 280, K::UInt32},
    {"Dot1xAlgorithm", 284, K::Int32},
};

constexpr Field kFeatureFields[] = {
    {"AntennaDiversity", 0, K::Int32},
    {"BeaconInterval", 4, K::Int32},
    {"FragThreshold", 8, K::Int32},
    {"RTSThreshold", 12, K::Int32},
    {"SweepTable", 16, K::Int32},
    {"APTable", 20, K::Int32},
    {"PeerTable", 24, K::Int32},
    {"RadioState", 28, K::Int32},
    {"Preamble", 32, K::Int32},
    {"QOS", 36, K::Int32},
    {"AutoExclude", 40, K::Int32},
    {"EoU", 44, K::Int32},
    {"CCXv1", 48, K::Int32},
    {"CCXv2", 52, K::Int32},
    {"CCXv3", 56, K::Int32},
    {"CCXv4", 60, K::Int32},
    {"Band802.11d", 64, K::Int32},
    {"Band802.11WME", 68, K::Int32},
    {"Band802.11e", 72, K::Int32},
    {"Band802.11h", 76, K::Int32},
    {"Band802.11hRadarDetection", 80, K::Int32},
    {"Band802.11TGk", 84, K::Int32},
    {"Band802.11TGj", 88, K::Int32},
    {"IBSSControl", 92, K::Int32},
    {"PowerMode", 112, K::Int32},
    {"AutoPSP", 116, K::Int32},
    {"PowerSource", 120, K::Int32},
    {"BSSTxPowerControl", 124, K::Int32},
    {"IBSSTxPowerControl", 128, K::Int32},
    {"WEP", 132, K::Int32},
    {"Band802.1X", 136, K::Int32},
    {"LEAP", 140, K::Int32},
    {"TKIP", 144, K::Int32},
    {"AES", 148, K::Int32},
    {"HWRadioSwitch", 152, K::Int32},
    {"HWWOWL", 156, K::Int32},
    {"Band802.11a", 164, K::Int32},
    {"Band802.11b", 168, K::Int32},
    {"Band802.11g", 172, K::Int32},
};

constexpr Field kDeviceFields[] = {
    {"MACAddress", 0, K::MacAddress},
    {"CardType", 20, K::Int32},
};

constexpr Field kConfigurationFields[] = {
    {"Interrupt", 0, K::UInt32},
    {"MemoryAddress", 8, K::UInt32},
    {"AddressingMode", 32, K::Int32},
};

constexpr Field kVersionFields[] = {
    {"IWATable", 0, K::UInt16},
    {"IWA", 2, K::UInt16},
    {"Driver", 4, K::Utf16Text, 32},
    {"Firmware_11a", 68, K::Utf16Text, 32},
    {"Firmware_11b", 132, K::Utf16Text, 32},
    {"Firmware_11g", 196, K::Utf16Text, 32},
    {"Microcode_11a", 260, K::Utf16Text, 32},
    {"Microcode_11b", 324, K::Utf16Text, 32},
    {"Microcode_11g", 388, K::Utf16Text, 32},
    {"EEPROM", 452, K::Utf16Text, 32},
};

constexpr Field kSignalFields[] = {
    {"Quality", 0, K::Int32},        {"RSSI", 4, K::Int32},           {"PctMissedBeacons", 16, K::UInt32},
    {"PctTxRetries", 20, K::UInt32}, {"CRCUL_ERRORs", 24, K::UInt32},
};

constexpr Field kPowerSaveFields[] = {
    {"PowerSaveMode", 4, K::Int32},
};

// "Count" is given on its own so that a scenario can claim more levels than
// the record holds.
constexpr Field kPowerLevelFields[] = {
    {"Count", 0, K::UInt32},
    {"Levels", 4, K::Int32s, 5},
};

constexpr Field kCcxVersionFields[] = {
    {"Version", 0, K::Bytes, 3},
};

constexpr Field kTcpipFields[] = {
    {"DHCPEnabled", 0, K::Int32},           {"AutoDnsEnabled", 4, K::Int32},
    {"DHCPforWINS", 8, K::Int32},           {"IPAddress", 12, K::Utf16Text, 25},
    {"SubnetMask", 62, K::Utf16Text, 25},   {"DefaultGateway", 112, K::Utf16Text, 25},
    {"DHCPServer", 162, K::Utf16Text, 25},  {"DHCPSubnetMask", 212, K::Utf16Text, 25},
    {"PrimaryDNS", 262, K::Utf16Text, 25},  {"SecondaryDNS", 312, K::Utf16Text, 25},
    {"PrimaryWINS", 362, K::Utf16Text, 25}, {"SecondaryWINS", 412, K::Utf16Text, 25},
    {"Domain", 462, K::Utf16Text, 25},      {"ScopeID", 512, K::Utf16Text, 30},
};

constexpr Field kIbssPreferenceFields[] = {
    {"Band", 0, K::UInt32},          {"ChannelA", 4, K::UInt32},      {"ChannelADefault", 8, K::UInt32},
    {"ChannelAMask", 12, K::UInt32}, {"ChannelB", 16, K::UInt32},     {"ChannelBDefault", 20, K::UInt32},
    {"ChannelBMask", 24, K::UInt32}, {"ChannelGMask", 28, K::UInt32}, {"ChannelJMask", 32, K::UInt32},
};

constexpr Field kTxRxFields[] = {
    {"Rates", 0, K::UInt32s, 16},
    {"TotalTransmit", 64, K::UInt32},
    {"DirectedTransmit", 72, K::UInt32},
    {"DirectedTransmitPerRate", 76, K::UInt32s, 16},
    {"NonDirectedTransmit", 140, K::UInt32},
    {"NonDirectedTransmitPerRate", 144, K::UInt32s, 16},
    {"TotalReceive", 208, K::UInt32},
    {"DirectedReceive", 216, K::UInt32},
    {"DirectedReceivePerRate", 220, K::UInt32s, 16},
    {"NonDirectedReceive", 284, K::UInt32},
    {"NonDirectedReceivePerRate", 288, K::UInt32s, 16},
};

constexpr Field kAssocFields[] = {
    {"ApCnt", 12, K::UInt32},
    {"NumAssocs", 16, K::UInt32},
    {"FullScanCnt", 20, K::UInt32},
    {"PartialScanCnt", 24, K::UInt32},
    {"RoamCnt", 28, K::UInt32},
    {"APDidNotTx", 32, K::UInt32},
    {"PoorBeaconQuality", 36, K::UInt32},
    {"LoadBalancing", 40, K::UInt32},
    {"LowRSSI", 44, K::UInt32},
    {"PoorChannelQuality", 48, K::UInt32},
    {"DroppedByAP", 52, K::UInt32},
    {"RxBeacons", 56, K::UInt32},
    {"PctTxUL_ERRORs", 64, K::UInt32},
    {"PctMissedBeacons", 72, K::UInt32},
};

struct NamedLayout {
  std::string_view function;
  Layout layout;
};

constexpr std::array kRecordLayouts = {
    NamedLayout{"WifiGetCurrentProfile", {4736, kProfileFields}},
    NamedLayout{"WifiGetAdapterFeatures", {180, kFeatureFields}},
    NamedLayout{"WifiGetDeviceInfo", {24, kDeviceFields}},
    NamedLayout{"WifiGetAdapterConfiguration", {44, kConfigurationFields}},
    NamedLayout{"WifiGetVersionInfo", {516, kVersionFields}},
    NamedLayout{"WifiGetSignalParameters", {28, kSignalFields}},
    NamedLayout{"WifiGetPSPInfo", {8, kPowerSaveFields}},
    NamedLayout{"WifiGetCcxPowerLevels", {24, kPowerLevelFields}},
    NamedLayout{"WifiGetCcxVersion", {3, kCcxVersionFields}},
    NamedLayout{"WifiGetTcpipConfigInfo", {572, kTcpipFields}},
    NamedLayout{"WifiGetIbssPreferences", {36, kIbssPreferenceFields}},
    NamedLayout{"WifiGetTxRxData", {352, kTxRxFields}},
    NamedLayout{"WifiGetAssocStatistics", {76, kAssocFields}},
};

}  // namespace

const Layout kAdapterLayout{kAdapterRecordSize, kAdapterFields};
const Layout kNetworkLayout{88, kNetworkFields};

const Layout* RecordLayout(std::string_view function) {
  for (const NamedLayout& named : kRecordLayouts) {
    if (named.function == function) return &named.layout;
  }
  return nullptr;
}

}  // namespace solvi
