// Markup (the report, collected XML and HTML) redacted so that it stays
// well-formed: element and attribute names stay; character data, CDATA,
// attribute values, comments and processing instructions are redacted.
#pragma once

#include <string>
#include <string_view>

#include "host/redaction/redactor.h"

namespace ulhost {

// Markup is the report's own, whose typed elements (SSID, ProfileName,
// Domain) are replaced whole when they hold a learned name.
enum class MarkupKind { Report, Collected };

std::u16string RedactMarkup(Redactor& redactor, std::u16string_view text, MarkupKind kind);

// An element's content as a reader sees it: its CDATA sections joined, its
// character references and the five named ones resolved.
std::u16string JoinedContent(std::u16string_view content);

}  // namespace ulhost
