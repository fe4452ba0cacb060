// The section writers of the adapter report. Each writes into the report for
// the adapter in `currentAdapter` and writes nothing unless the adapter
// library is loaded and the adapter list holds a record.
#pragma once

namespace wifi {

class CWiFiProvider;
class ReportStream;

// Connection, profile and scan list.
void WriteConnectionState(CWiFiProvider& provider, ReportStream& report);
void WriteCurrentProfile(CWiFiProvider& provider, ReportStream& report);
void WriteScanList(CWiFiProvider& provider, ReportStream& report);

// Identity and hardware.
void WriteAdapterIdentity(CWiFiProvider& provider, ReportStream& report);
void WriteDeviceInfo(CWiFiProvider& provider, ReportStream& report);
void WriteAdapterConfiguration(CWiFiProvider& provider, ReportStream& report);
void WriteVersionInfo(CWiFiProvider& provider, ReportStream& report);
void WriteAdapterFeatures(CWiFiProvider& provider, ReportStream& report);

// Support, preferences, signal, power save and CCX.
void WriteAdapterSupport(CWiFiProvider& provider, ReportStream& report);
void WritePreferences(CWiFiProvider& provider, ReportStream& report);
void WriteSignalParameters(CWiFiProvider& provider, ReportStream& report);
void WritePowerSaveInfo(CWiFiProvider& provider, ReportStream& report);
void WriteCcxInfo(CWiFiProvider& provider, ReportStream& report);

// TCP/IP, ad hoc, rates and statistics.
void WriteTcpipInfo(CWiFiProvider& provider, ReportStream& report);
void WriteTcpipBound(CWiFiProvider& provider, ReportStream& report);
void WriteIbssPreferences(CWiFiProvider& provider, ReportStream& report);
void WriteSupportedRates(CWiFiProvider& provider, ReportStream& report);
void WriteIbssTxPower(CWiFiProvider& provider, ReportStream& report);
void WriteTxRxStats(CWiFiProvider& provider, ReportStream& report);
void WriteAssocStats(CWiFiProvider& provider, ReportStream& report);

}  // namespace wifi
