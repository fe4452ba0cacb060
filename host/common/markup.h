// Escaping for the two kinds of markup the host writes: XML for the
// provider, HTML (UTF-8) for the view.
#pragma once

#include <string>
#include <string_view>

namespace ulhost {

// As the provider escapes element content: "&", "<" and ">".
std::u16string EscapeXml(std::u16string_view text);
// As the registry export escapes attribute values: "&", "<" and the double
// quote.
std::u16string EscapeXmlAttribute(std::u16string_view text);
// Everything from the report is outside input: network names come from the air.
std::string EscapeHtml(std::u16string_view text);
std::string EscapeHtml(std::string_view utf8);

}  // namespace ulhost
