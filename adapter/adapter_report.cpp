#include "adapter/adapter_report.h"

#include <algorithm>

#include "adapter/adapter_sections.h"
#include "report/report_stream.h"

namespace wifi {

namespace {

using Section = void (*)(const AdapterContext&, ReportStream&);

// "AdapterInfo" opens in one row and closes in a later one, so that the
// device, configuration and version rows stand inside it.
enum class Wrapping { Whole, OpenOnly, CloseOnly };

struct Row {
  const char16_t* code;         // null: always written
  std::u16string_view wrapper;  // empty: the content stands on its own
  Section content;
  Wrapping wrapping = Wrapping::Whole;
};

const Row kSections[] = {
    {nullptr, u"IsAdapterSupported", WriteAdapterSupport},
    {u"GAI", u"AdapterInfo", WriteAdapterIdentity, Wrapping::OpenOnly},
    {u"GDI", {}, WriteDeviceInfo},
    {u"GAC", {}, WriteAdapterConfiguration},
    {u"GVI", {}, WriteVersionInfo},
    {u"GAI", u"AdapterInfo", nullptr, Wrapping::CloseOnly},
    {u"GAF", u"AdapterFeatures", WriteAdapterFeatures},
    {u"GCI", u"ConnectionInformation", WriteConnectionState},
    {u"GPS", u"Policies", WritePreferences},
    {u"GSP", u"SignalParams", WriteSignalParameters},
    {nullptr, u"PowerSaveInfo", WritePowerSaveInfo},
    {u"GCCX", u"CCXv2", WriteCcxInfo},
    {u"TCPIPINFO", u"TCPIPInfo", WriteTcpipInfo},
    {u"TCPIPBOUND", u"TCPIPBound", WriteTcpipBound},
    {u"IBSSPREF", u"IBSSPreferences", WriteIbssPreferences},
    {u"SUPRATES", u"SupportedRates", WriteSupportedRates},
    {u"IBSSPOWER", u"IbssTxPower", WriteIbssTxPower},
    {u"TXRXSTAT", u"TxRxStats", WriteTxRxStats},
    {u"ASSOCSTAT", u"AssocStats", WriteAssocStats},
    {nullptr, u"CurrentProfile", WriteCurrentProfile},
    {u"SCANLIST", u"ScanList", WriteScanList},
};

void WriteRow(const AdapterContext& context, const SectionSwitch& isEnabled, ReportStream& report, const Row& row) {
  if (row.code != nullptr && !isEnabled(row.code)) return;
  if (!row.wrapper.empty() && row.wrapping != Wrapping::CloseOnly) report.StartTag(row.wrapper);
  if (row.content != nullptr) row.content(context, report);
  if (!row.wrapper.empty() && row.wrapping != Wrapping::OpenOnly) {
    report.EndTag(row.wrapper);
    report.LineBreak();
  }
}

}  // namespace

void WriteAdapter(const AdapterContext& context, const SectionSwitch& isEnabled, ReportStream& report) {
  report.StartTag(u"Adapter");
  for (const Row& row : kSections) WriteRow(context, isEnabled, report, row);
  report.EndTag(u"Adapter");
  report.LineBreak();
}

std::vector<std::u16string_view> AdapterSectionCodes() {
  std::vector<std::u16string_view> codes;
  for (const Row& row : kSections) {
    if (row.code != nullptr && std::find(codes.begin(), codes.end(), row.code) == codes.end()) {
      codes.push_back(row.code);
    }
  }
  return codes;
}

}  // namespace wifi
