// The installation sections: what Windows Installer knows about the products
// named by the provider's code lists.
#pragma once

namespace wifi {

class CWiFiProvider;
class ReportStream;

// The nineteen property elements of one product; `productCode` is
// zero-terminated.
void WriteProductInfo(CWiFiProvider& provider, const char16_t* productCode, ReportStream& report);

}  // namespace wifi
