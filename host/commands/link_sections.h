// The capabilities of a command that samples the link: the link's adapter
// sections on, every other adapter section, the registry section and the
// installation information off.
#pragma once

#include <set>
#include <string_view>

#include "host/configuration/capability_set.h"

namespace ulhost {

void AskForTheLinkOnly(CapabilitySet& capabilities, const std::set<std::u16string_view>& linkSections);

}  // namespace ulhost
