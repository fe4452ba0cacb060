// The section writers of the adapter report. Each writes into the report for
// the adapter at `context.current` and writes nothing unless the adapter
// library is loaded and the adapter list holds a record.
#pragma once

#include "adapter/adapter_context.h"

namespace wifi {

class ReportStream;

// Connection, profile and scan list.
void WriteConnectionState(const AdapterContext& context, ReportStream& report);
void WriteCurrentProfile(const AdapterContext& context, ReportStream& report);
void WriteScanList(const AdapterContext& context, ReportStream& report);

// Identity and hardware.
void WriteAdapterIdentity(const AdapterContext& context, ReportStream& report);
void WriteDeviceInfo(const AdapterContext& context, ReportStream& report);
void WriteAdapterConfiguration(const AdapterContext& context, ReportStream& report);
void WriteVersionInfo(const AdapterContext& context, ReportStream& report);
void WriteAdapterFeatures(const AdapterContext& context, ReportStream& report);

// Support, preferences, signal, power save and CCX.
void WriteAdapterSupport(const AdapterContext& context, ReportStream& report);
void WritePreferences(const AdapterContext& context, ReportStream& report);
void WriteSignalParameters(const AdapterContext& context, ReportStream& report);
void WritePowerSaveInfo(const AdapterContext& context, ReportStream& report);
void WriteCcxInfo(const AdapterContext& context, ReportStream& report);

// TCP/IP, ad hoc, rates and statistics.
void WriteTcpipInfo(const AdapterContext& context, ReportStream& report);
void WriteTcpipBound(const AdapterContext& context, ReportStream& report);
void WriteIbssPreferences(const AdapterContext& context, ReportStream& report);
void WriteSupportedRates(const AdapterContext& context, ReportStream& report);
void WriteIbssTxPower(const AdapterContext& context, ReportStream& report);
void WriteTxRxStats(const AdapterContext& context, ReportStream& report);
void WriteAssocStats(const AdapterContext& context, ReportStream& report);

}  // namespace wifi
