#include "host/reading/section_calls.h"

#include <algorithm>
#include <string_view>

namespace ulhost {
namespace {

// A call and the first element it writes when it succeeds.
struct Call {
  std::string_view function;
  std::u16string_view firstElement;
};

struct SectionCalls {
  std::u16string_view section;
  std::vector<Call> calls;
};

// The identity sections write into "AdapterInfo" when it is on and into the
// adapter itself otherwise, in the same order.
const std::vector<Call> kIdentityCalls = {{"WifiGetDeviceInfo", u"CardType"},
                                          {"WifiGetAdapterConfiguration", u"Interrupt"},
                                          {"WifiGetVersionInfo", u"Driver"}};

const SectionCalls kSections[] = {
    {u"IsAdapterSupported", {{"IsAdapterSupported", u"Supported"}}},
    {u"AdapterInfo", kIdentityCalls},
    {u"Adapter", kIdentityCalls},
    {u"Policies",
     {{"GetProtocolPreference", u"ProtocolPreference"}, {"GetConnectionPreference", u"ConnectionPreference"}}},
    {u"SignalParams", {{"WifiGetSignalParameters", u"Quality"}}},
    {u"PowerSaveInfo", {{"WifiGetPSPInfo", u"PowerSaveMode"}}},
    {u"CCXv2",
     {{"GetCcxTpcPower", u"CurrentPower"},
      {"WifiGetCcxPowerLevels", u"AvailPower"},
      {"WifiGetCcxVersion", u"Version"}}},
    {u"TCPIPInfo", {{"WifiGetTcpipConfigInfo", u"DHCPEnabled"}}},
    {u"TCPIPBound", {{"IsTcpIpInstalledAndBound", u"IsTcpIpInstalledAndBound"}}},
    {u"IBSSPreferences", {{"WifiGetIbssPreferences", u"Band"}}},
    {u"SupportedRates", {{"GetSupportedRates", u"ZelqoSupportedRatesMask"}}},
    {u"IbssTxPower", {{"GetIbssTxPower", u"IbssTxPower"}}},
    {u"TxRxStats", {{"WifiGetTxRxData", u"TotalPackets"}}},
    {u"AssocStats", {{"WifiGetAssocStatistics", u"NumAssocs"}}},
    // A failed scan writes its error and nothing else.
    {u"ScanList", {{"WifiGetScanList", u""}}},
};

constexpr std::u16string_view kError = u"UL_ERROR";

// The errors between two calls known from their elements (or the ends of
// the section) stand for the calls [from, end) between them, in order;
// fewer errors than calls leave each one a choice. More errors than calls
// is no section the provider writes: those are left unnamed.
void Assign(const std::vector<Call>& calls, std::size_t from, std::size_t end, std::size_t errors,
            std::vector<std::string>& out) {
  for (std::size_t e = 0; e < errors; ++e) {
    const std::size_t first = from + e;
    std::string named;
    if (from + errors <= end) {
      for (std::size_t c = first; c <= end - errors + e; ++c) {
        named += (named.empty() ? "" : " or ") + std::string(calls[c].function);
      }
    }
    out.push_back(std::move(named));
  }
}

}  // namespace

std::vector<std::string> FailedCalls(const XmlElement& section) {
  const auto known = std::find_if(std::begin(kSections), std::end(kSections),
                                  [&](const SectionCalls& entry) { return entry.section == section.name; });
  std::vector<std::string> out;
  if (known == std::end(kSections)) {
    for (const XmlElement& child : section.children) {
      if (child.name == kError) out.emplace_back();
    }
    return out;
  }
  const std::vector<Call>& calls = known->calls;
  // Calls from `next` on have not been placed; `pending` errors wait for
  // the next placed call to say how far they reach.
  std::size_t next = 0, pending = 0;
  for (const XmlElement& child : section.children) {
    if (child.name == kError) {
      ++pending;
      continue;
    }
    const auto call = std::find_if(calls.begin() + static_cast<std::ptrdiff_t>(std::min(next, calls.size())),
                                   calls.end(), [&](const Call& c) { return c.firstElement == child.name; });
    if (call == calls.end()) continue;
    const auto at = static_cast<std::size_t>(call - calls.begin());
    Assign(calls, next, at, pending, out);
    pending = 0;
    next = at + 1;
  }
  Assign(calls, next, calls.size(), pending, out);
  return out;
}

}  // namespace ulhost
