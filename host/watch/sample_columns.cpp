#include "host/watch/sample_columns.h"

#include "base/utf8_text.h"

namespace ulhost::watch {
namespace {

template <class T>
ColumnValue Maybe(const std::optional<T>& value) {
  if (!value) return std::monostate{};
  return *value;
}

ColumnValue Bssid(const WatchSample& s) {
  if (!s.link.network) return std::monostate{};
  return wifi::Utf16ToUtf8(s.link.network->bssid);
}

ColumnValue Channel(const WatchSample& s) { return s.link.network ? Maybe(s.link.network->channel) : std::monostate{}; }

constexpr SampleColumn kColumns[] = {
    {"time", [](const WatchSample& s) -> ColumnValue { return s.when.utc; }},
    {"seconds", [](const WatchSample& s) -> ColumnValue { return s.when.seconds; }},
    {"adapter", [](const WatchSample& s) -> ColumnValue { return wifi::Utf16ToUtf8(s.title); }},
    {"radio", [](const WatchSample& s) { return Maybe(s.link.radioOn); }},
    {"associated", [](const WatchSample& s) { return Maybe(s.link.associated); }},
    {"authenticated", [](const WatchSample& s) { return Maybe(s.link.authenticated); }},
    {"bssid", Bssid},
    {"channel", Channel},
    {"rssiDbm", [](const WatchSample& s) { return Maybe(s.link.signal.rssi); }},
    {"quality", [](const WatchSample& s) { return Maybe(s.link.signal.quality); }},
    {"missedBeaconsPct", [](const WatchSample& s) { return Maybe(s.link.signal.missedBeaconsPercent); }},
    {"txRetriesPct", [](const WatchSample& s) { return Maybe(s.link.signal.txRetriesPercent); }},
    {"crcErrors", [](const WatchSample& s) { return Maybe(s.link.signal.crcErrors); }},
    {"roamCount", [](const WatchSample& s) { return Maybe(s.link.roamCount); }},
    {"fullScanCount", [](const WatchSample& s) { return Maybe(s.link.fullScanCount); }},
    {"partialScanCount", [](const WatchSample& s) { return Maybe(s.link.partialScanCount); }},
};

}  // namespace

std::span<const SampleColumn> SampleColumns() { return kColumns; }

}  // namespace ulhost::watch
