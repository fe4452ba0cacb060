// The scenario served when no file is named: a laptop with two wireless
// adapters, the built-in one connected to an office network, a second one
// with its radio switched off.
#include "simulator/scenario.h"

namespace solvi {

const std::string_view kDefaultScenario = R"json(
{
  "WifiGetAdapterList": { "result": 0 },
  "adapters": [
    {
      "AdapterId": 1,
      "MACAddress": "00:1B:21:A0:05:3C",
      "AdapterName": "Wireless Network Connection",
      "AdapterDescription": "Zelqo AirLink 5120 a/b/g/n Mini Card",
      "AdapterClsGUID": "{4D36E972-E325-11CE-BFC1-08002BE10318}",
      "RegistryPath": "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0011",
      "PnPId": "PCI\\VEN_1A2B&DEV_4229&SUBSYS_00411A2B&REV_61\\4&1C3A6F2E&0&00E1",
      "TavikEnabled": 1,
      "AdapterType": 2,
      "AdapterProtocol": 4,
      "AdapterInstanceId": "{7A3F1C2B-4D5E-4F60-8A9B-0C1D2E3F4A5B}",
      "functions": {
        "IsAdapterSupported": { "result": 0, "value": 1 },
        "GetHwRadioState": { "result": 0, "value": 1 },
        "Get802_1xState": { "result": 0, "value": 3 },
        "GetAuthenticationStatus": { "result": 0, "value": 1 },
        "GetAssociationStatus": { "result": 0, "value": 1 },
        "WifiGetCurrentProfile": {
          "result": 0,
          "ProfileName": "Office",
          "SSID": "ZelqoCorp",
          "OpMode": 1,
          "AuthMode": 6,
          "EncMode": 4,
          "Dot1xEnabled": 1,
          "Dot1xAlgorithm": 25
        },
        "WifiGetScanList": {
          "result": 0,
          "networks": [
            { "SSID": "ZelqoCorp", "BSSID": "00:1B:2F:6A:10:C2", "Band": 2, "OperatingMode": 1,
              "RSSI": -48, "Encrypted": 1, "Authentication": 6, "Encryption": 4,
              "CCX": "0x00000004", "Channel": 6 },
            { "SSID": "ZelqoCorp", "BSSID": "00:1B:2F:6A:10:C7", "Band": 1, "OperatingMode": 1,
              "RSSI": -61, "Encrypted": 1, "Authentication": 6, "Encryption": 4,
              "CCX": "0x00000004", "Channel": 44 },
            { "SSID": "ZelqoGuest", "BSSID": "00:1B:2F:6A:10:C3", "Band": 2, "OperatingMode": 1,
              "RSSI": -52, "Encrypted": 0, "Authentication": 0, "Encryption": 0,
              "CCX": "0x00000000", "Channel": 11 },
            { "SSID": "Caf\u00e9 Lumi\u00e8re", "BSSID": "C4:6E:1F:33:8A:01", "Band": 2, "OperatingMode": 1,
              "RSSI": -79, "Encrypted": 1, "Authentication": 4, "Encryption": 4,
              "CCX": "0x00000000", "Channel": 1 },
            { "SSID": "", "BSSID": "C4:6E:1F:33:8A:05", "Band": 1, "OperatingMode": 1,
              "RSSI": -84, "Encrypted": 1, "Authentication": 7, "Encryption": 4,
              "CCX": "0x00000000", "Channel": 149 },
            { "SSID": "printer-3F", "BSSID": "02:5A:11:0C:7E:90", "Band": 2, "OperatingMode": 0,
              "RSSI": -70, "Encrypted": 1, "Authentication": 1, "Encryption": 1,
              "CCX": "0x00000000", "Channel": 6 }
          ]
        },
        "WifiGetAdapterFeatures": {
          "result": 0,
          "AntennaDiversity": 1, "BeaconInterval": 100, "FragThreshold": 2346, "RTSThreshold": 2347,
          "SweepTable": 1, "APTable": 1, "PeerTable": 0, "RadioState": 1, "Preamble": 1, "QOS": 1,
          "AutoExclude": 1, "EoU": 0, "CCXv1": 1, "CCXv2": 1, "CCXv3": 1, "CCXv4": 1,
          "Band802.11d": 1, "Band802.11WME": 1, "Band802.11e": 1, "Band802.11h": 1,
          "Band802.11hRadarDetection": 1, "Band802.11TGk": 0, "Band802.11TGj": 0,
          "IBSSControl": 1, "PowerMode": 2, "AutoPSP": 1, "PowerSource": 0,
          "BSSTxPowerControl": 1, "IBSSTxPowerControl": 1, "WEP": 1, "Band802.1X": 1,
          "LEAP": 1, "TKIP": 1, "AES": 1, "HWRadioSwitch": 1, "HWWOWL": 0,
          "Band802.11a": 1, "Band802.11b": 1, "Band802.11g": 1
        },
        "WifiGetDeviceInfo": { "result": 0, "MACAddress": "00:1B:21:A0:05:3C", "CardType": 7 },
        "WifiGetAdapterConfiguration": {
          "result": 0, "Interrupt": 17, "MemoryAddress": "0xFEBF0000", "AddressingMode": 1
        },
        "WifiGetVersionInfo": {
          "result": 0, "IWATable": 2, "IWA": 3,
          "Driver": "12.4.0.21", "Firmware_11a": "5.12.3.40", "Firmware_11b": "5.12.3.40",
          "Firmware_11g": "5.12.3.40", "Microcode_11a": "2.7.0.15", "Microcode_11b": "2.7.0.15",
          "Microcode_11g": "2.7.0.15", "EEPROM": "0x0113"
        },
        "GetProtocolPreference": { "result": 0, "value": 1 },
        "GetConnectionPreference": { "result": 0, "value": 2 },
        "WifiGetSignalParameters": {
          "result": 0, "Quality": 86, "RSSI": -48, "PctMissedBeacons": 2, "PctTxRetries": 7,
          "CRCUL_ERRORs": 31
        },
        "WifiGetPSPInfo": { "result": 0, "PowerSaveMode": 2 },
        "GetCcxTpcPower": { "result": 0, "value": 15 },
        "WifiGetCcxPowerLevels": { "result": 0, "Count": 5, "Levels": [20, 17, 13, 10, 5] },
        "WifiGetCcxVersion": { "result": 0, "Version": [4, 0, 12] },
        "WifiGetTcpipConfigInfo": {
          "result": 0, "DHCPEnabled": 1, "AutoDnsEnabled": 1, "DHCPforWINS": 0,
          "IPAddress": "10.20.31.147", "SubnetMask": "255.255.252.0", "DefaultGateway": "10.20.28.1",
          "DHCPServer": "10.20.0.10", "DHCPSubnetMask": "255.255.252.0", "PrimaryDNS": "10.20.0.53",
          "SecondaryDNS": "10.20.0.54", "PrimaryWINS": "", "SecondaryWINS": "",
          "Domain": "corp.zelqo.example", "ScopeID": ""
        },
        "IsTcpIpInstalledAndBound": { "result": 0, "value": 1 },
        "WifiGetIbssPreferences": {
          "result": 0, "Band": 2, "ChannelA": 36, "ChannelADefault": 36, "ChannelAMask": "0x0000FF0F",
          "ChannelB": 11, "ChannelBDefault": 11, "ChannelBMask": "0x000007FF", "ChannelGMask": "0x000007FF",
          "ChannelJMask": 0
        },
        "GetSupportedRates": { "result": 0, "value": "0x00000FFF" },
        "GetIbssTxPower": { "result": 0, "value": 15 },
        "WifiGetTxRxData": {
          "result": 0,
          "Rates": [54, 48, 36, 24, 11, 1],
          "TotalTransmit": 182734, "DirectedTransmit": 179650, "NonDirectedTransmit": 3084,
          "DirectedTransmitPerRate": [151200, 18450, 6210, 2190, 1340, 260],
          "NonDirectedTransmitPerRate": [0, 0, 0, 0, 312, 2772],
          "TotalReceive": 263518, "DirectedReceive": 221907, "NonDirectedReceive": 41611,
          "DirectedReceivePerRate": [190322, 21004, 7230, 2011, 1104, 236],
          "NonDirectedReceivePerRate": [0, 0, 0, 0, 2890, 38721]
        },
        "WifiGetAssocStatistics": {
          "result": 0, "ApCnt": 3, "NumAssocs": 4, "FullScanCnt": 12, "PartialScanCnt": 57,
          "RoamCnt": 3, "APDidNotTx": 0, "PoorBeaconQuality": 1, "LoadBalancing": 0, "LowRSSI": 2,
          "PoorChannelQuality": 0, "DroppedByAP": 0, "RxBeacons": 84213, "PctTxUL_ERRORs": 1,
          "PctMissedBeacons": 2
        }
      }
    },
    {
      "AdapterId": 2,
      "MACAddress": "00:0E:2E:5B:77:D1",
      "AdapterName": "Wireless Network Connection 2",
      "AdapterDescription": "Zelqo AirLink 2410 b/g USB Adapter",
      "AdapterClsGUID": "{4D36E972-E325-11CE-BFC1-08002BE10318}",
      "RegistryPath": "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0014",
      "PnPId": "USB\\VID_1A2B&PID_0F21\\5&2B8C44A1&0&3",
      "TavikEnabled": 0,
      "AdapterType": 1,
      "AdapterProtocol": 2,
      "AdapterInstanceId": "{C0FFEE12-3456-4789-ABCD-EF0123456789}",
      "functions": {
        "IsAdapterSupported": { "result": 0, "value": 1 },
        "GetHwRadioState": { "result": 0, "value": 0 },
        "Get802_1xState": { "result": 0, "value": 0 },
        "GetAuthenticationStatus": { "result": 0, "value": 0 },
        "GetAssociationStatus": { "result": 0, "value": 0 },
        "WifiGetCurrentProfile": { "result": "0x80045207" },
        "WifiGetScanList": { "result": "0x80045206" },
        "WifiGetAdapterFeatures": {
          "result": 0,
          "AntennaDiversity": 0, "BeaconInterval": 100, "FragThreshold": 2346, "RTSThreshold": 2347,
          "SweepTable": 1, "APTable": 1, "PeerTable": 1, "RadioState": 0, "Preamble": 0, "QOS": 0,
          "AutoExclude": 0, "EoU": 0, "CCXv1": 1, "CCXv2": 1, "CCXv3": 0, "CCXv4": 0,
          "Band802.11d": 0, "Band802.11WME": 0, "Band802.11e": 0, "Band802.11h": 0,
          "Band802.11hRadarDetection": 0, "Band802.11TGk": 0, "Band802.11TGj": 0,
          "IBSSControl": 1, "PowerMode": 0, "AutoPSP": 0, "PowerSource": 1,
          "BSSTxPowerControl": 0, "IBSSTxPowerControl": 0, "WEP": 1, "Band802.1X": 1,
          "LEAP": 1, "TKIP": 1, "AES": 0, "HWRadioSwitch": 0, "HWWOWL": 0,
          "Band802.11a": 0, "Band802.11b": 1, "Band802.11g": 1
        },
        "WifiGetDeviceInfo": { "result": 0, "MACAddress": "00:0E:2E:5B:77:D1", "CardType": 3 },
        "WifiGetAdapterConfiguration": {
          "result": 0, "Interrupt": 4294967295, "MemoryAddress": 0, "AddressingMode": 0
        },
        "WifiGetVersionInfo": {
          "result": 0, "IWATable": 1, "IWA": 1,
          "Driver": "9.0.4.39", "Firmware_11a": "", "Firmware_11b": "1.3.2.0",
          "Firmware_11g": "1.3.2.0", "Microcode_11a": "", "Microcode_11b": "3.1.0.4",
          "Microcode_11g": "3.1.0.4", "EEPROM": "0x0021"
        },
        "GetProtocolPreference": { "result": 1 },
        "GetConnectionPreference": { "result": 0, "value": 0 },
        "WifiGetSignalParameters": { "result": "0x80045206" },
        "WifiGetPSPInfo": { "result": 0, "PowerSaveMode": 0 },
        "GetCcxTpcPower": { "result": "0x80045206" },
        "WifiGetCcxPowerLevels": { "result": 0, "Count": 0 },
        "WifiGetCcxVersion": { "result": 0, "Version": [2, 0, 3] },
        "WifiGetTcpipConfigInfo": {
          "result": 0, "DHCPEnabled": 1, "AutoDnsEnabled": 1, "DHCPforWINS": 0,
          "IPAddress": "0.0.0.0", "SubnetMask": "0.0.0.0", "DefaultGateway": "", "DHCPServer": "",
          "DHCPSubnetMask": "", "PrimaryDNS": "", "SecondaryDNS": "", "PrimaryWINS": "",
          "SecondaryWINS": "", "Domain": "", "ScopeID": ""
        },
        "IsTcpIpInstalledAndBound": { "result": 0, "value": 1 },
        "WifiGetIbssPreferences": {
          "result": 0, "Band": 1, "ChannelA": 0, "ChannelADefault": 0, "ChannelAMask": 0,
          "ChannelB": 6, "ChannelBDefault": 6, "ChannelBMask": "0x000007FF", "ChannelGMask": "0x000007FF",
          "ChannelJMask": 0
        },
        "GetSupportedRates": { "result": 0, "value": "0x0000000F" },
        "GetIbssTxPower": { "result": 0, "value": 12 },
        "WifiGetTxRxData": { "result": 0 },
        "WifiGetAssocStatistics": { "result": 0, "RxBeacons": 0 }
      }
    }
  ]
}
)json";

}  // namespace solvi
