// TCP/IP settings, ad hoc settings, rates and the packet and roaming counters.
#include <cstddef>
#include <cstdint>

#include "adapter/adapter_sections.h"
#include "adapter/section_calls.h"
#include "report/report_stream.h"

namespace wifi {

namespace {

struct Text {
  const char16_t* element;
  std::size_t offset;
  std::size_t units;
};

constexpr Text kTcpipTexts[] = {
    {u"IPAddress", 12, 25},       {u"SubnetMask", 62, 25},  {u"DefaultGateway", 112, 25}, {u"DHCPServer", 162, 25},
    {u"DHCPSubnetMask", 212, 25}, {u"PrimaryDNS", 262, 25}, {u"SecondaryDNS", 312, 25},   {u"PrimaryWINS", 362, 25},
    {u"SecondaryWINS", 412, 25},  {u"Domain", 462, 25},     {u"ScopeID", 512, 30},
};

constexpr const char16_t* kIbssPreferences[] = {
    u"Band",         u"ChannelA",     u"ChannelADefault", u"ChannelAMask", u"ChannelB", u"ChannelBDefault",
    u"ChannelBMask", u"ChannelGMask", u"ChannelJMask",
};

constexpr RecordField kAssocCounters[] = {
    {u"NumAssocs", 16},          {u"ApCnt", 12},          {u"FullScanCnt", 20},
    {u"PartialScanCnt", 24},     {u"RoamCnt", 28},        {u"APDidNotTx", 32},
    {u"PoorBeaconQuality", 36},  {u"LoadBalancing", 40},  {u"LowRSSI", 44},
    {u"PoorChannelQuality", 48}, {u"DroppedByAP", 52},    {u"RxBeacons", 56},
    {u"PctMissedBeacons", 72},   {u"PctTxUL_ERRORs", 64},
};

// The transfer record: 16 rates, then per direction a total, its directed and
// non-directed parts and the per-rate counts of each.
constexpr std::size_t kRateCount = 16;
constexpr std::size_t kTransmitTotal = 64, kTransmitDirected = 72, kTransmitDirectedPerRate = 76,
                      kTransmitNonDirected = 140, kTransmitNonDirectedPerRate = 144;
constexpr std::size_t kReceiveTotal = 208, kReceiveDirected = 216, kReceiveDirectedPerRate = 220,
                      kReceiveNonDirected = 284, kReceiveNonDirectedPerRate = 288;

void WritePair(ReportStream& report, std::u16string_view element, std::uint32_t transmit, std::uint32_t receive) {
  report.StartTag(element);
  report.UnsignedElement(u"Transmit", transmit);
  report.UnsignedElement(u"Receive", receive);
  report.EndTag(element);
}

enum class Form { Signed, Unsigned };

void WriteSingleValue(const AdapterContext& context, ReportStream& report, const char* function,
                      std::u16string_view element, Form form) {
  const auto adapter = ReportedAdapter(context);
  if (!adapter) return;
  const auto answer = CallInteger(context, *adapter, function);
  if (!answer || !Succeeded(answer->result, report)) return;
  if (form == Form::Unsigned) {
    report.UnsignedElement(element, static_cast<std::uint32_t>(answer->value));
  } else {
    report.SignedElement(element, answer->value);
  }
}

}  // namespace

void WriteTcpipInfo(const AdapterContext& context, ReportStream& report) {
  const auto answer = SucceededRecord(context, report, "WifiGetTcpipConfigInfo", 572);
  if (!answer) return;
  const RecordView tcpip = answer->record();
  report.SignedElement(u"DHCPEnabled", tcpip.I32(0));
  report.SignedElement(u"AutoDnsEnabled", tcpip.I32(4));
  report.SignedElement(u"DHCPforWINS", tcpip.I32(8));
  for (const Text& text : kTcpipTexts) report.Element(text.element, tcpip.Utf16Text(text.offset, text.units));
}

void WriteTcpipBound(const AdapterContext& context, ReportStream& report) {
  WriteSingleValue(context, report, "IsTcpIpInstalledAndBound", u"IsTcpIpInstalledAndBound", Form::Signed);
}

void WriteIbssPreferences(const AdapterContext& context, ReportStream& report) {
  const auto answer = SucceededRecord(context, report, "WifiGetIbssPreferences", 36);
  if (!answer) return;
  const RecordView preferences = answer->record();
  for (std::size_t i = 0; i < std::size(kIbssPreferences); ++i) {
    report.UnsignedElement(kIbssPreferences[i], preferences.U32(i * 4));
  }
}

void WriteSupportedRates(const AdapterContext& context, ReportStream& report) {
  WriteSingleValue(context, report, "GetSupportedRates", u"ZelqoSupportedRatesMask", Form::Unsigned);
}

void WriteIbssTxPower(const AdapterContext& context, ReportStream& report) {
  WriteSingleValue(context, report, "GetIbssTxPower", u"IbssTxPower", Form::Signed);
}

void WriteTxRxStats(const AdapterContext& context, ReportStream& report) {
  const auto answer = SucceededRecord(context, report, "WifiGetTxRxData", 352);
  if (!answer) return;
  const RecordView data = answer->record();
  WritePair(report, u"TotalPackets", data.U32(kTransmitTotal), data.U32(kReceiveTotal));
  WritePair(report, u"Non-Directed", data.U32(kTransmitNonDirected), data.U32(kReceiveNonDirected));
  WritePair(report, u"Directed", data.U32(kTransmitDirected), data.U32(kReceiveDirected));
  for (std::size_t i = 0; i < kRateCount && data.U32(i * 4) != 0; ++i) {
    report.StartTag(u"Rate");
    report.UnsignedElement(u"Rate", data.U32(i * 4));
    WritePair(report, u"Non-Directed", data.U32(kTransmitNonDirectedPerRate + i * 4),
              data.U32(kReceiveNonDirectedPerRate + i * 4));
    WritePair(report, u"Directed", data.U32(kTransmitDirectedPerRate + i * 4),
              data.U32(kReceiveDirectedPerRate + i * 4));
    report.EndTag(u"Rate");
  }
}

void WriteAssocStats(const AdapterContext& context, ReportStream& report) {
  const auto answer = SucceededRecord(context, report, "WifiGetAssocStatistics", 76);
  if (!answer) return;
  const RecordView statistics = answer->record();
  for (const RecordField& counter : kAssocCounters)
    report.UnsignedElement(counter.element, statistics.U32(counter.offset));
}

}  // namespace wifi
