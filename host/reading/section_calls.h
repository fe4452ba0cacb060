// Which call of the adapter library an error element of a section stands
// for. A section makes its calls in a fixed order and writes, for each, its
// elements or one error element; the provider's errors carry no name, so
// the call is told from where the error stands among the elements.
#pragma once

#include <string>
#include <vector>

#include "host/reading/report_document.h"

namespace ulhost {

// For each error element directly inside `section` (an adapter section, or
// the adapter itself for the identity sections written without their
// wrapper), in order: the library function that failed, "A or B" when a
// missing function leaves it open, empty for a section ulhost does not know.
std::vector<std::string> FailedCalls(const XmlElement& section);

}  // namespace ulhost
