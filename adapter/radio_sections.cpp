// Small values of the radio: support, preferences, signal, power save and
// the CCX transmit powers and version.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "adapter/adapter_sections.h"
#include "adapter/element_formats.h"
#include "adapter/library_call.h"
#include "adapter/section_calls.h"
#include "base/decimal_text.h"
#include "report/report_stream.h"

namespace wifi {

namespace {

constexpr std::uint32_t kMaxPowerLevels = 5;

}  // namespace

void WriteAdapterSupport(const AdapterContext& context, ReportStream& report) {
  const auto adapter = ReportedAdapter(context);
  if (!adapter) return;
  const auto call = platform::FindFunction<SupportFunction>(context.library, "IsAdapterSupported");
  if (call == nullptr) return;
  // The library gets a copy: the adapter list is not the caller's to lend.
  std::array<std::uint8_t, 6> mac{};
  for (std::size_t i = 0; i < mac.size(); ++i) mac[i] = adapter->bytes().U8(4 + i);
  std::int32_t supported = 0;
  if (Succeeded(CallLibrary(call, mac.data(), &supported), report)) report.SignedElement(u"Supported", supported);
}

void WritePreferences(const AdapterContext& context, ReportStream& report) {
  const auto adapter = ReportedAdapter(context);
  if (!adapter) return;
  // One integer serves both calls, so a call that succeeds without writing
  // shows what the one before left.
  std::int32_t value = 0;
  for (const auto& [function, element] : {std::pair{"GetProtocolPreference", u"ProtocolPreference"},
                                          std::pair{"GetConnectionPreference", u"ConnectionPreference"}}) {
    const auto answer = CallInteger(context, *adapter, function, value);
    if (!answer) continue;
    value = answer->value;
    if (Succeeded(answer->result, report)) report.SignedElement(element, value);
  }
}

void WriteSignalParameters(const AdapterContext& context, ReportStream& report) {
  const auto answer = SucceededRecord(context, report, "WifiGetSignalParameters", 28);
  if (!answer) return;
  const RecordView signal = answer->record();
  report.SignedElement(u"Quality", signal.I32(0));
  report.UnsignedElement(u"PctMissedBeacons", signal.U32(16));
  report.UnsignedElement(u"PctTxRetries", signal.U32(20));
  report.UnsignedElement(u"CRCUL_ERRORs", signal.U32(24));
  report.SignedElement(u"RSSI", signal.I32(4));
}

void WritePowerSaveInfo(const AdapterContext& context, ReportStream& report) {
  const auto answer = SucceededRecord(context, report, "WifiGetPSPInfo", 8);
  if (!answer) return;
  report.SignedElement(u"PowerSaveMode", answer->record().I32(4));
}

void WriteCcxInfo(const AdapterContext& context, ReportStream& report) {
  const auto adapter = ReportedAdapter(context);
  if (!adapter) return;
  if (const auto power = CallInteger(context, *adapter, "GetCcxTpcPower"); power && Succeeded(power->result, report)) {
    report.Element(u"CurrentPower", MilliwattText(power->value));
  }
  if (const auto levels = SucceededRecord(context, report, "WifiGetCcxPowerLevels", 24)) {
    const RecordView record = levels->record();
    // The record holds five levels, whatever number it claims.
    const std::uint32_t count = std::min(record.U32(0), kMaxPowerLevels);
    report.StartTag(u"AvailPower");
    for (std::uint32_t i = 0; i < count; ++i) report.Element(u"Level", MilliwattText(record.I32(4 + i * 4)));
    report.EndTag(u"AvailPower");
  }
  if (const auto version = SucceededRecord(context, report, "WifiGetCcxVersion", 3)) {
    const RecordView record = version->record();
    report.Element(u"Version", UnsignedDecimal(record.U8(0)) + u"." + UnsignedDecimal(record.U8(1)) + u"." +
                                   UnsignedDecimal(record.U8(2)));
  }
}

}  // namespace wifi
