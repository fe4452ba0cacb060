#include "adapter/network_name.h"

#include "report/report_stream.h"

namespace wifi {

bool IsWellFormedText(std::string_view text, std::u16string& message) {
  for (const char byte : text) {
    const auto value = static_cast<signed char>(byte);
    if ((value >= 1 && value <= 31) || value == 127) {
      message = u"Incorrectly Formatted XML String";
      return false;
    }
  }
  return true;
}

void WriteNetworkName(ReportStream& report, std::string_view ssid) {
  std::u16string message;
  if (!IsWellFormedText(ssid, message)) {
    report.Element(u"SSID", message);
    return;
  }
  std::u16string characters;
  for (const char byte : ssid) characters.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
  report.CDataElement(u"SSID", characters);
}

}  // namespace wifi
