// The order in which a key's values are written.
#pragma once

#include <vector>

#include "registry_xml/registry_value_record.h"

namespace wifi {

// Ascending by name without regard to ASCII case, except that a value named
// "(Default)" (in any case) never moves towards the end: only the names that
// sort after it pass it, so names sorting before "(" may stay behind it.
// Equal names keep their order.
void OrderValueRecords(std::vector<RegistryValueRecord>& records);

}  // namespace wifi
