// The adapter's link: radio and association state, the current profile and
// the networks it sees.
#include <cstddef>
#include <cstdint>

#include "adapter/adapter_sections.h"
#include "adapter/element_formats.h"
#include "adapter/library_call.h"
#include "adapter/network_name.h"
#include "adapter/section_calls.h"
#include "base/decimal_text.h"
#include "report/report_stream.h"

namespace wifi {

namespace {

constexpr std::size_t kProfileSize = 4736;
constexpr std::uint32_t kRadioIsOff = 0x80045206;
constexpr std::size_t kNetworkSize = 88;
// More networks than one scan of an adapter finds (the drivers' tables of
// networks in range hold a few dozen, a crowded office shows some hundred),
// so an honest list is never cut; a lying count reads no more than this.
constexpr std::int32_t kMaxNetworks = 256;

void WriteNetwork(ReportStream& report, const RecordView& network) {
  report.StartTag(u"ScanList");
  WriteNetworkName(report, network.NarrowText(0, 33));
  report.Element(u"BSSID", MacAddressText(network, 33));
  report.SignedElement(u"Band", network.I32(40));
  report.SignedElement(u"OperatingMode", network.I32(44));
  report.SignedElement(u"RSSI", network.I16(48));
  report.SignedElement(u"Encrypted", network.I32(52));
  report.UnsignedElement(u"Authentication", network.U32(56));
  report.UnsignedElement(u"Encryption", network.U32(60));
  report.UnsignedElement(u"Channel", network.U16(72));
  report.Element(u"CCX", u"0x" + HexDigits(network.U32(68)));
  report.EndTag(u"ScanList");
  report.LineBreak();
}

}  // namespace

void WriteConnectionState(const AdapterContext& context, ReportStream& report) {
  const auto adapter = ReportedAdapter(context);
  if (!adapter) return;
  struct State {
    const char* function;
    const char16_t* element;
  };
  constexpr State kStates[] = {
      {"GetHwRadioState", u"HWRadioState"},
      {"Get802_1xState", u"State802_1x"},
      {"GetAuthenticationStatus", u"AuthenticationStatus"},
      {"GetAssociationStatus", u"AssociationStatus"},
  };
  std::int32_t values[std::size(kStates)] = {};
  // Every call is made before anything is written; the results are not
  // examined, a missing function leaves its value 0.
  for (std::size_t i = 0; i < std::size(kStates); ++i) {
    if (const auto answer = CallInteger(context, *adapter, kStates[i].function)) values[i] = answer->value;
  }
  for (std::size_t i = 0; i < std::size(kStates); ++i) report.SignedElement(kStates[i].element, values[i]);
}

void WriteCurrentProfile(const AdapterContext& context, ReportStream& report) {
  const auto adapter = ReportedAdapter(context);
  if (!adapter) return;
  const auto answer = CallRecord(context, *adapter, "WifiGetCurrentProfile", kProfileSize);
  if (!answer || answer->result != 0) return;
  const RecordView profile = answer->record();
  report.Element(u"ProfileName", profile.Utf16Text(4, 64));
  WriteNetworkName(report, profile.NarrowText(132, 76));
  report.Element(u"OpMode", profile.U32(208) == 1 ? u"1" : u"0");
  report.SignedElement(u"AuthMode", profile.I32(216));
  report.SignedElement(u"EncMode", profile.I32(224));
  if (profile.U32(280) == 0) {
    report.Element(u"Dot1xAlgorithm", u"Dot1x Disabled");
  } else {
    report.SignedElement(u"Dot1xAlgorithm", profile.I32(284));
  }
}

void WriteScanList(const AdapterContext& context, ReportStream& report) {
  const auto adapter = ReportedAdapter(context);
  if (!adapter) return;
  const auto call = platform::FindFunction<ListFunction>(context.library, "WifiGetScanList");
  if (call == nullptr) return;
  AdapterApiRequest request;
  request.recordSize = 4;
  void* list = nullptr;
  const std::uint32_t result = CallLibrary(call, adapter->AdapterId(), &request, &list);
  if (result == kRadioIsOff) {
    report.Element(u"RadioIsOff", u"");
    return;
  }
  if (result != 0) {
    report.Element(u"UL_ERROR", u"Getting Scan List");
    return;
  }
  // The list is the library's, and its count is only a claim: networks are
  // read up to the maximum and as far as the list lies in readable memory.
  if (list == nullptr) return;
  platform::Memory& memory = context.memory;
  if (memory.ReadableBytes(list, 4) < 4) {
    report.Element(u"UL_ERROR", u"Getting Scan List");
    return;
  }
  const std::int32_t claimed = RecordView(list, 4).I32(0);
  if (claimed < 1) return;
  const std::int32_t wanted = claimed < kMaxNetworks ? claimed : kMaxNetworks;
  const RecordView networks(list, memory.ReadableBytes(list, 4 + static_cast<std::size_t>(wanted) * kNetworkSize));
  const auto whole = static_cast<std::int32_t>((networks.size() - 4) / kNetworkSize);
  const std::int32_t count = wanted < whole ? wanted : whole;
  for (std::int32_t i = 0; i < count; ++i) {
    WriteNetwork(report, networks.Slice(4 + static_cast<std::size_t>(i) * kNetworkSize, kNetworkSize));
  }
  if (count < claimed) {
    report.Element(u"UL_ERROR", u"Scan list truncated: " + UnsignedDecimal(static_cast<std::uint32_t>(count)) +
                                    u" of " + UnsignedDecimal(static_cast<std::uint32_t>(claimed)) + u" networks");
  }
}

}  // namespace wifi
