// The capability codes that switch sections of the provider's adapter
// report, each once, in the order of the report. They are the provider's
// published codes: `report --all` switches every one on, `watch` the link's.
#pragma once

#include <array>
#include <string_view>

namespace ulhost {

inline constexpr std::array<std::u16string_view, 17> kAdapterSectionCodes = {
    u"GAI",       u"GDI",        u"GAC",      u"GVI",      u"GAF",       u"GCI",      u"GPS",       u"GSP",     u"GCCX",
    u"TCPIPINFO", u"TCPIPBOUND", u"IBSSPREF", u"SUPRATES", u"IBSSPOWER", u"TXRXSTAT", u"ASSOCSTAT", u"SCANLIST"};

}  // namespace ulhost
