// What the adapter is: its record's identity, the device, its bus resources,
// its software versions and its feature switches.
#include <cstddef>
#include <cstdint>

#include "adapter/adapter_sections.h"
#include "adapter/element_formats.h"
#include "adapter/section_calls.h"
#include "base/decimal_text.h"
#include "report/report_stream.h"

namespace wifi {

namespace {

// In the order written; "Band802.11h" is read from 76 but written before
// "Band802.11e" from 72.
constexpr RecordField kFeatures[] = {
    {u"AntennaDiversity", 0},
    {u"BeaconInterval", 4},
    {u"FragThreshold", 8},
    {u"RTSThreshold", 12},
    {u"SweepTable", 16},
    {u"APTable", 20},
    {u"PeerTable", 24},
    {u"RadioState", 28},
    {u"Preamble", 32},
    {u"QOS", 36},
    {u"AutoExclude", 40},
    {u"EoU", 44},
    {u"CCXv1", 48},
    {u"CCXv2", 52},
    {u"CCXv3", 56},
    {u"CCXv4", 60},
    {u"Band802.11d", 64},
    {u"Band802.11WME", 68},
    {u"Band802.11h", 76},
    {u"Band802.11e", 72},
    {u"Band802.11hRadarDetection", 80},
    {u"Band802.11TGk", 84},
    {u"Band802.11TGj", 88},
    {u"IBSSControl", 92},
    {u"PowerMode", 112},
    {u"AutoPSP", 116},
    {u"PowerSource", 120},
    {u"BSSTxPowerControl", 124},
    {u"IBSSTxPowerControl", 128},
    {u"WEP", 132},
    {u"Band802.1X", 136},
    {u"LEAP", 140},
    {u"TKIP", 144},
    {u"AES", 148},
    {u"HWRadioSwitch", 152},
    {u"HWWOWL", 156},
    {u"Band802.11a", 164},
    {u"Band802.11b", 168},
    {u"Band802.11g", 172},
};
static_assert(std::size(kFeatures) == 39);

constexpr const char16_t* kVersionTexts[] = {
    u"Driver",        u"Firmware_11a",  u"Firmware_11b",  u"Firmware_11g",
    u"Microcode_11a", u"Microcode_11b", u"Microcode_11g", u"EEPROM",
};

// The three leading parts of the GUID in decimal, then its last eight bytes
// as sixteen upper-case hexadecimal digits, each part followed by "-".
std::u16string InstanceIdText(const RecordView& guid) {
  std::u16string text =
      UnsignedDecimal(guid.U32(0)) + u"-" + UnsignedDecimal(guid.U16(4)) + u"-" + UnsignedDecimal(guid.U16(6)) + u"-";
  for (std::size_t i = 8; i < 16; ++i) text.append(HexDigits(guid.U8(i), 2));
  text.push_back(u'-');
  return text;
}

}  // namespace

void WriteAdapterIdentity(const AdapterContext& context, ReportStream& report) {
  const auto adapter = ReportedAdapter(context);
  if (!adapter) return;
  report.Element(u"AdapterInstanceId", InstanceIdText(adapter->InstanceId()));
  report.SignedElement(u"TavikEnabled", adapter->TavikEnabled());
  report.Element(u"MACAddress", MacAddressText(adapter->bytes(), 4));
  report.SignedElement(u"AdapterProtocol", adapter->AdapterProtocol());
  report.SignedElement(u"AdapterType", adapter->AdapterType());
  report.Element(u"AdapterClsGUID", adapter->AdapterClsGuid());
  report.Element(u"AdapterDescription", adapter->AdapterDescription());
  report.Element(u"AdapterName", adapter->AdapterName());
  report.CDataElement(u"PnPId", adapter->PnpId());
  report.Element(u"RegistryPath", adapter->RegistryPath());
}

void WriteDeviceInfo(const AdapterContext& context, ReportStream& report) {
  const auto answer = SucceededRecord(context, report, "WifiGetDeviceInfo", 24);
  if (!answer) return;
  const RecordView device = answer->record();
  report.SignedElement(u"CardType", device.I32(20));
  report.Element(u"MACAddress", MacAddressText(device, 0));
}

void WriteAdapterConfiguration(const AdapterContext& context, ReportStream& report) {
  const auto answer = SucceededRecord(context, report, "WifiGetAdapterConfiguration", 44);
  if (!answer) return;
  const RecordView configuration = answer->record();
  report.UnsignedElement(u"Interrupt", configuration.U32(0));
  report.Element(u"MemoryAddress", HexDigits(configuration.U32(8)));
  report.SignedElement(u"AddressingMode", configuration.I32(32));
}

void WriteVersionInfo(const AdapterContext& context, ReportStream& report) {
  const auto answer = SucceededRecord(context, report, "WifiGetVersionInfo", 516);
  if (!answer) return;
  const RecordView versions = answer->record();
  for (std::size_t i = 0; i < std::size(kVersionTexts); ++i) {
    report.Element(kVersionTexts[i], versions.Utf16Text(4 + i * 64, 32));
  }
  report.UnsignedElement(u"IWATable", versions.U16(0));
  report.UnsignedElement(u"IWA", versions.U16(2));
}

void WriteAdapterFeatures(const AdapterContext& context, ReportStream& report) {
  const auto adapter = ReportedAdapter(context);
  if (!adapter) return;
  const auto answer = CallRecord(context, *adapter, "WifiGetAdapterFeatures", 180);
  if (!answer || answer->result != 0) return;
  const RecordView features = answer->record();
  for (const RecordField& feature : kFeatures) report.SignedElement(feature.element, features.I32(feature.offset));
}

}  // namespace wifi
